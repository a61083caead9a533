/*
 * Paints the rows of a folder list. The view calls paint(), which finds the row by index, asks the
 * folder's state whether its path is selected, and passes both to the static paintRow(). There the
 * time and size columns are measured from the right edge and the check box and picture from the
 * left, and the name gets what remains between them. checkRect() and iconRect() give the same
 * boxes to any caller that needs them.
 */
#include "app/pages/file/file_list_item.h"

#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_state.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QPainter>

FileListItem::FileListItem(FileItemPaintContext context, QObject* parent)
    : QStyledItemDelegate(parent)
    , context_(context)
{
}

QRect FileListItem::checkRect(const QRect& row)
{
    // The + 1 makes up for center() rounding down at an even height: in a row of 56 the box starts
    // at 27 - 9 + 1 = 19 and leaves 19 pixels below.
    return QRect(row.left() + checkLeft, row.center().y() - FileItemPaint::checkSize / 2 + 1, FileItemPaint::checkSize,
        FileItemPaint::checkSize);
}

QRect FileListItem::iconRect(const QRect& row)
{
    return QRect(row.left() + nameLeft, row.center().y() - iconSize / 2 + 1, iconSize, iconSize);
}

void FileListItem::paintRow(QPainter& painter, const QRect& box, const FileRow& row, bool selected, bool hovered,
    ImageLoader* images, qreal dpr)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    // Selected and hovered both tint; a hovered selected row shows both.
    if (selected) {
        FileItemPaint::selectionTint(painter, box);
    }
    // The tint is translucent, so two layers add up: 20 % over 20 % covers 36 %.
    if (hovered) {
        FileItemPaint::selectionTint(painter, box);
    }
    // An entry that cannot be selected gets the grey square whatever the selection says.
    FileItemPaint::buildCheck(painter, checkRect(box), selected, !row.selectable);
    const QRect icon = iconRect(box);
    FileItemPaint::entryImage(painter, icon, row.image, images, dpr);

    // Example for a row 800 wide starting at 0: the size column begins at 799 - 16 - 100 + 1 =
    // 684, the time column at 484, the name at 101, which leaves the name 484 - 12 - 101 = 371
    // pixels, or 349 with a spinner.
    const int sizeLeft = box.right() - rightPadding - sizeWidth + 1;
    const int timeLeft = sizeLeft - timeWidth;
    const QFont font = NasTextStyles::font(14);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const int nameLeftEdge = icon.right() + 12;
    // Set aside before the name is cut, so that a spinner after a long name does not run into the
    // time column.
    const int spinnerRoom = row.status == 2 ? FileItemPaint::spinnerSize + 8 : 0;
    // In a narrow row the columns may leave nothing for the name; its width then stops at 0.
    const int nameWidth = std::max(0, timeLeft - 12 - nameLeftEdge - spinnerRoom);
    const QString name = metrics.elidedText(row.name, Qt::ElideRight, nameWidth);
    painter.setPen(palette.heading);
    const QRect nameBox(nameLeftEdge, box.top(), nameWidth, box.height());
    painter.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    if (row.status == 2) {
        // Measured on the shortened name, so the spinner stands right behind the text as drawn.
        const int x = nameLeftEdge + metrics.horizontalAdvance(name) + 8;
        FileItemPaint::spinner(painter, QRect(x, box.center().y() - FileItemPaint::spinnerSize / 2,
                                            FileItemPaint::spinnerSize, FileItemPaint::spinnerSize));
    }
    painter.setPen(palette.secondaryText);
    painter.drawText(QRect(timeLeft, box.top(), timeWidth, box.height()), Qt::AlignCenter | Qt::TextSingleLine,
        metrics.elidedText(row.modifyTime, Qt::ElideRight, timeWidth));
    // Cut on the left, unlike the other columns, so the end of the size text stays readable.
    painter.drawText(QRect(sizeLeft, box.top(), sizeWidth, box.height()), Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine,
        metrics.elidedText(row.sizeText, Qt::ElideLeft, sizeWidth));
    painter.setPen(palette.hairline);
    // On the last pixel row inside the box and after the tints, which would otherwise colour it.
    painter.drawLine(QPoint(box.left(), box.bottom()), QPoint(box.right(), box.bottom()));
    painter.restore();
}

void FileListItem::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without a model, or for an index it has no row for, nothing is painted.
    const FileRow* row = context_.model != nullptr ? context_.model->rowAt(index.row()) : nullptr;
    if (row == nullptr) {
        return;
    }
    const bool selected = context_.state != nullptr && context_.state->isSelected(row->path);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    paintRow(*painter, option.rect, *row, selected, hovered, context_.images, dpr);
}

QSize FileListItem::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Takes the width offered, at least 1, and a fixed height for every row.
    return {std::max(1, option.rect.width()), rowHeight};
}
