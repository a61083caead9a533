/*
 * Paints one favourite as a row of three columns and gives the view its height. The row's data
 * comes from the model in the paint context, looked up by row number, and not from the index's
 * roles. The columns function alone decides where the parts lie, and paint places picture, texts
 * and spinner from its result.
 */
#include "app/pages/favorite/favorite_row_delegate.h"

#include "app/pages/file/file_entry_model.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QPainter>

#include <array>

FavoriteRowDelegate::FavoriteRowDelegate(FileItemPaintContext context, QObject* parent)
    : QStyledItemDelegate(parent)
    , context_(context)
{
}

// Splits the width inside the side padding into ninths. The size column takes what the division
// leaves over, so the columns fill the row: a width of 600 leaves 568, a ninth is 63, and the
// columns are 378, 126 and 64 wide at x 16, 394 and 520.
std::array<std::pair<int, int>, 3> FavoriteRowDelegate::columns(int left, int width)
{
    const int inner = std::max(0, width - 2 * sidePadding);
    const int part = inner / 9;
    const int x = left + sidePadding;
    return {{{x, part * 6}, {x + part * 6, part * 2}, {x + part * 8, inner - part * 8}}};
}

void FavoriteRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FileRow* row = context_.model != nullptr ? context_.model->rowAt(index.row()) : nullptr;
    // Without a model or a row for this index, nothing is painted.
    if (row == nullptr) {
        return;
    }
    const NasPalette& palette = NasPalette::current();
    const QRect box = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        painter->fillRect(box, palette.accentTint);
    }
    const auto parts = columns(box.left(), box.width());
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect icon(parts[0].first, box.top() + (box.height() - iconSize) / 2, iconSize, iconSize);
    FileItemPaint::entryImage(*painter, icon, row->image, context_.images, dpr);
    painter->setFont(NasTextStyles::font(14));
    painter->setPen(palette.heading);
    const QFontMetrics metrics(painter->font());
    const int nameLeft = icon.right() + 12;
    // Room for the spinner is kept free even when none is drawn, so the name is not cut anew when
    // a fetch starts. A name that fills its room puts the spinner's end 6 before the time column.
    const int nameRoom = std::max(0, parts[0].first + parts[0].second - nameLeft - 12 - FileItemPaint::spinnerSize);
    const QString name = metrics.elidedText(row->name, Qt::ElideRight, nameRoom);
    painter->drawText(QRect(nameLeft, box.top(), nameRoom, box.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (row->status == 2) {
        // Measured on the shortened name, so the spinner follows the text that is really drawn.
        const int x = nameLeft + metrics.horizontalAdvance(name) + 6;
        FileItemPaint::spinner(*painter, QRect(x, box.center().y() - FileItemPaint::spinnerSize / 2, FileItemPaint::spinnerSize,
                                             FileItemPaint::spinnerSize));
    }
    painter->setPen(palette.secondaryText);
    painter->setFont(NasTextStyles::font(13));
    painter->drawText(QRect(parts[1].first, box.top(), parts[1].second, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
        row->modifyTime);
    if (row->entry.isFile()) {
        painter->drawText(QRect(parts[2].first, box.top(), parts[2].second, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
            row->sizeText);
    }
    painter->setPen(palette.hairline);
    painter->drawLine(QPoint(box.left(), box.bottom()), QPoint(box.right(), box.bottom()));
    painter->restore();
}

QSize FavoriteRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The width stays at least 1, even when the option's rectangle is still empty.
    return {std::max(1, option.rect.width()), rowHeight};
}
