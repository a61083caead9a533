/*
 * Draws one row of the recycle bin list and answers its tooltips. The delegate keeps no row data:
 * paint and helpEvent each fetch the entry by row number from the view model, and a row without an
 * entry is not painted. The columns on the right have fixed widths and are laid out from pathLeft,
 * the name takes the room between the icon and that x, and the tooltip uses the same pathLeft to
 * tell the two texts apart.
 */
#include "app/pages/trash/trash_row_delegate.h"

#include "app/pages/file/file_item_paint.h"
#include "app/pages/trash/trash_view_model.h"
#include "app/pages/widgets/entry_image.h"
#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int iconSize = 32;

// The returned pointer points into holder, so the caller must keep holder alive and unchanged
// while it uses the entry. A row outside the list gives nullptr.
const SdkRecycleAllItem* entryAt(const TrashViewModel& model, int row, QList<SdkRecycleAllItem>& holder)
{
    holder = model.list().data();
    return row >= 0 && row < holder.size() ? &holder.at(row) : nullptr;
}

void twoLines(QPainter& painter, const QRect& box, const QString& text)
{
    const QFontMetrics metrics(painter.font());
    QString shown = text;
    // Up to two lines, the second cut with an ellipsis. The first line's length is found by
    // halving: measuring every start of the text made the rows the bin's slowest part.
    qsizetype fits = text.size();
    if (metrics.horizontalAdvance(text) > box.width()) {
        qsizetype low = 0;
        qsizetype high = text.size() - 1;
        // Narrows down to the longest start of the text that fits; the start of length low always
        // does. Rounding middle up makes low advance each time, while rounding down would loop
        // forever at low 3, high 4. For 10 equally wide characters and room for 7, middle goes 5,
        // 7, 8 and low ends at 7.
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(text.left(middle)) <= box.width()) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        fits = low;
    }
    if (fits < text.size()) {
        shown = text.left(fits) + QLatin1Char('\n') + metrics.elidedText(text.mid(fits), Qt::ElideRight, box.width());
    }
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, shown);
}
} // namespace

TrashRowDelegate::TrashRowDelegate(const TrashViewModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{
}

QRect TrashRowDelegate::checkRect(const QRect& row)
{
    return {row.left() + checkLeft, row.top() + (row.height() - FileItemPaint::checkSize) / 2, FileItemPaint::checkSize,
        FileItemPaint::checkSize};
}

void TrashRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QList<SdkRecycleAllItem> holder;
    const SdkRecycleAllItem* entry = entryAt(model_, index.row(), holder);
    if (entry == nullptr) {
        return;
    }
    const NasPalette& palette = NasPalette::current();
    const QRect box = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Selection is tested first, so a selected row under the pointer keeps surfaceMuted and gets
    // no hover tint.
    if (model_.isSelected(entry->recycle_id())) {
        painter->fillRect(box, palette.surfaceMuted);
    } else if (option.state.testFlag(QStyle::State_MouseOver)) {
        painter->fillRect(box, palette.accentTint);
    }
    FileItemPaint::buildCheck(*painter, checkRect(box), model_.isSelected(entry->recycle_id()), false);
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect icon(box.left() + nameLeft, box.top() + (box.height() - iconSize) / 2, iconSize, iconSize);
    FileItemPaint::entryImage(*painter, icon, getImage(*entry, true), nullptr, dpr);
    painter->setFont(NasTextStyles::font(14));
    painter->setPen(palette.heading);
    const int left = pathLeft(box);
    // Leaves 12 pixels after the icon and 12 before the path. In a row from x 0 to 999 the icon
    // ends at 81 and the path starts at 383, so the name gets 278 pixels from x 93; in a narrow
    // row the width stops at 0.
    const QRect name(icon.right() + 12, box.top(), std::max(0, left - icon.right() - 24), box.height());
    twoLines(*painter, name, trashShownName(VisibleName::of(entry->filename())));
    painter->setPen(palette.secondaryText);
    painter->setFont(NasTextStyles::font(13));
    twoLines(*painter, QRect(left, box.top(), pathWidth - 12, box.height()), VisibleName::of(entry->org_path()));
    int x = left + pathWidth;
    const QString size = entry->file_size() == 0 ? QStringLiteral("-") : filesize(entry->file_size());
    painter->drawText(QRect(x, box.top(), sizeWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft, size);
    x += sizeWidth;
    painter->drawText(QRect(x, box.top(), dateWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft, entry->delete_time());
    x += dateWidth;
    painter->drawText(QRect(x, box.top(), daysWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
        QString::number(entry->left_days()));
    painter->setPen(palette.hairline);
    painter->drawLine(QPoint(box.left(), box.bottom()), QPoint(box.right(), box.bottom()));
    painter->restore();
}

QSize TrashRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {std::max(1, option.rect.width()), rowHeight};
}

bool TrashRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
    const QModelIndex& index)
{
    QList<SdkRecycleAllItem> holder;
    const SdkRecycleAllItem* entry = entryAt(model_, index.row(), holder);
    if (entry == nullptr || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    // The range is half open: a pointer in the path column shows the whole path, anywhere else in
    // the row the whole name, both without the cuts made in paint.
    const bool onPath = event->pos().x() >= pathLeft(option.rect) && event->pos().x() < pathLeft(option.rect) + pathWidth;
    QToolTip::showText(event->globalPos(), VisibleName::of(onPath ? entry->org_path() : entry->filename()), view);
    return true;
}
