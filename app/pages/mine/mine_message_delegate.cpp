/*
 * Draws the separator at the row's bottom edge, then works down from the top with the title and
 * the body, moving y past each text. bodyLines does the wrapping, because elidedText alone can
 * only shorten a single line. The base class's paint is not called, so selection and hover leave
 * no mark.
 */
#include "app/pages/mine/mine_message_delegate.h"

#include "app/pages/mine/mine_message_model.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int sidePadding = 24;
constexpr int gap = 10;
constexpr int lineGap = 4;

// The body in up to two lines of `width`, the second one elided.
QStringList bodyLines(const QString& body, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QString flat = body;
    // Line breaks become spaces, so a body of many short lines flows as one paragraph and fills
    // the two lines there are.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {};
    }
    // The width has to be set before the length is read: it decides where the line breaks, and so
    // how much text belongs to it.
    first.setLineWidth(width);
    const int firstEnd = first.textStart() + first.textLength();
    layout.endLayout();
    QStringList lines {flat.left(firstEnd).trimmed()};
    const QString rest = flat.mid(firstEnd).trimmed();
    if (!rest.isEmpty()) {
        // A rest that fits comes back unchanged; a longer one ends in an ellipsis.
        lines << metrics.elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

} // namespace

void MineMessageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const NasPalette& palette = NasPalette::current();
    // The painter belongs to the view, so the pen, font and hint changed below are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRect row = option.rect;
    painter->setPen(palette.hairline);
    painter->drawLine(row.left() + sidePadding, row.bottom(), row.right() - sidePadding, row.bottom());

    // A row 500 wide leaves 452 for text; one narrower than 48 gives 0 instead of a negative
    // width.
    const int width = std::max(0, row.width() - 2 * sidePadding);
    const QFont titleFont = NasTextStyles::font(titleSize, 500);
    const QFont bodyFont = NasTextStyles::font(bodySize);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics bodyMetrics(bodyFont);

    int y = row.top() + gap;
    painter->setFont(titleFont);
    painter->setPen(palette.heading);
    const QString title = index.data(MineMessageModel::titleRole).toString();
    painter->drawText(QRect(row.left() + sidePadding, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(title, Qt::ElideRight, width));
    // With row.top() at 72 and a title 20 high, the title starts at 82 and the body at 106.
    y += titleMetrics.height() + lineGap;

    painter->setFont(bodyFont);
    painter->setPen(palette.secondaryText);
    for (const QString& line : bodyLines(index.data(MineMessageModel::bodyRole).toString(), bodyFont, width)) {
        painter->drawText(QRect(row.left() + sidePadding, y, width, bodyMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            line);
        y += bodyMetrics.height();
    }
    painter->restore();
}

QSize MineMessageDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const
{
    // The list gives every row its full width; a width of its own would only make it scroll
    // sideways.
    return QSize(1, rowHeight);
}
