/*
 * Paints the whole header by hand: the check box, three texts and two lines, without child
 * widgets. The owner pushes the selection in through setSelection() and hears of a click on the
 * box through checkClicked(); the header never changes its own state on a click. Its column
 * positions come from FileListItem's constants, which keeps it in line with the rows below.
 */
#include "app/pages/file/file_column_header.h"

#include "app/pages/file/file_item_paint.h"
#include "app/pages/file/file_list_item.h"
#include "nas_cloud_drive/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The cloud drives' table as the header sees it: its window's provider, or the program's
// locale before the header is inside a window.
const nas_cloud_drive::Translations& cloudTexts(const QWidget* context)
{
    return nas_cloud_drive::TranslationProvider::find(context) != nullptr ? nas_cloud_drive::t(context) : nas_cloud_drive::t();
}

} // namespace

FileColumnHeader::FileColumnHeader(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fileColumnHeader"));
    setFixedHeight(height);
}

void FileColumnHeader::setSelection(FileSelection::HeaderState state, int selectedCount)
{
    // Equal values cause no repaint, so this can be called after every selection change.
    if (state == state_ && selectedCount == count_) {
        return;
    }
    state_ = state;
    count_ = selectedCount;
    update();
}

QString FileColumnHeader::title() const
{
    const auto& file = cloudTexts(this).file();
    // Depends on the count alone and not on the check state, so the two have to be passed in
    // agreement.
    return count_ > 0 ? file.selectedItem({.num = QString::number(count_)}) : file.filename();
}

QRect FileColumnHeader::checkRect() const
{
    // Applies the rows' own rule to this rectangle, so painting and the click test share one box.
    return FileListItem::checkRect(rect());
}

void FileColumnHeader::paintEvent(QPaintEvent*)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setPen(palette.hairline);
    painter.drawLine(0, 0, width(), 0);
    // Without parentheses, height is the class constant, which hides QWidget::height(); the lower
    // line is thus at y = 47.
    painter.drawLine(0, height - 1, width(), height - 1);

    const QRect box = checkRect();
    if (state_ == FileSelection::HeaderState::some) {
        // Draws a checked box first for its outline; the fill below leaves a 1 px edge of it and
        // covers the mark.
        FileItemPaint::buildCheck(painter, box, true, false);
        // The undetermined state: a bar across the accent square instead of the mark.
        painter.fillRect(QRect(box.left(), box.top(), box.width(), box.height()).adjusted(1, 1, -1, -1), palette.accent);
        // The bar keeps 4 px free on both sides, so a box 16 wide gets a bar 8 wide and 2 high.
        painter.fillRect(QRect(box.left() + 4, box.center().y(), box.width() - 8, 2), palette.onAccent);
    } else {
        FileItemPaint::buildCheck(painter, box, state_ == FileSelection::HeaderState::all, false);
    }

    const auto& file = cloudTexts(this).file();
    const QFont font = NasTextStyles::font(14, 700);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(palette.heading);
    // Columns are placed from the right edge inwards: size, then time. The title gets what is
    // left, less a gap of 12.
    const int sizeLeft = width() - FileListItem::rightPadding - FileListItem::sizeWidth;
    const int timeLeft = sizeLeft - FileListItem::timeWidth;
    const int titleLeft = FileListItem::nameLeft;
    // In a very narrow header the remaining width would be negative; it is held at 0.
    painter.drawText(QRect(titleLeft, 0, std::max(0, timeLeft - titleLeft - 12), height), Qt::AlignVCenter | Qt::AlignLeft,
        metrics.elidedText(title(), Qt::ElideRight, std::max(0, timeLeft - titleLeft - 12)));
    painter.drawText(QRect(timeLeft, 0, FileListItem::timeWidth, height), Qt::AlignCenter,
        metrics.elidedText(file.lastModifiedTime(), Qt::ElideRight, FileListItem::timeWidth));
    painter.drawText(QRect(sizeLeft, 0, FileListItem::sizeWidth, height), Qt::AlignVCenter | Qt::AlignRight,
        metrics.elidedText(file.sortSize(), Qt::ElideRight, FileListItem::sizeWidth));
}

void FileColumnHeader::mousePressEvent(QMouseEvent* event)
{
    // The target is 6 px larger than the box on each side. Other presses go on to the base class.
    if (event->button() == Qt::LeftButton && checkRect().adjusted(-6, -6, 6, 6).contains(event->position().toPoint())) {
        Q_EMIT checkClicked();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FileColumnHeader::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // A repaint is enough, because the texts are looked up while painting and not stored.
        update();
    }
}
