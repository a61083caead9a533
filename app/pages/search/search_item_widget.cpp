/*
 * Paints a result row directly, without child widgets, from the model's row, the SDK's selection
 * and a cache of highlighted name parts. Columns are measured from both edges with the
 * FileListItem sizes that the result header uses too, so the two must change together. The name
 * gets whatever lies between the picture and the time column. Nothing here watches for changes:
 * the page repaints the view when the selection changes.
 */
#include "app/pages/search/search_item_widget.h"

#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_list_item.h"
#include "app/pages/search/search_rules.h"
#include "app/pages/search/search_sdk.h"
#include "nas_core/format/file_size.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/util/visible_name.h"

#include <QPainter>

void paintSearchLightText(QPainter& painter, const QRect& box, const QString& name, const QString& query,
    const QColor& normal, const QColor& highlight)
{
    paintSearchLightText(painter, box, searchHighlight(name, query), normal, highlight);
}

// Draws the parts side by side, each in the room the earlier ones left. In a box from x 0 with
// right() 99, parts 60 and 70 wide give: the first at 0, then 39 of room at x 60, so the second is
// cut to 39 with an ellipsis and the loop ends.
void paintSearchLightText(QPainter& painter, const QRect& box, const QList<HighlightPart>& parts, const QColor& normal,
    const QColor& highlight)
{
    const QFontMetrics metrics(painter.font());
    int x = box.left();
    for (const HighlightPart& part : parts) {
        const int room = box.right() - x;
        if (room <= 0) {
            break;
        }
        const int wide = metrics.horizontalAdvance(part.text);
        const QString shown = wide <= room ? part.text : metrics.elidedText(part.text, Qt::ElideRight, room);
        painter.setPen(part.highlighted ? highlight : normal);
        painter.drawText(QRect(x, box.top(), room, box.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
        x += metrics.horizontalAdvance(shown);
        // A cut part ends the name; otherwise a short later part could still be drawn after the
        // ellipsis.
        if (wide > room) {
            break;
        }
    }
}

SearchItemWidget::SearchItemWidget(const SearchSdk& sdk, FileItemPaintContext context, QObject* parent)
    : QStyledItemDelegate(parent)
    , sdk_(sdk)
    , context_(context)
{
}

void SearchItemWidget::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FileRow* row = context_.model != nullptr ? context_.model->rowAt(index.row()) : nullptr;
    if (row == nullptr) {
        return;
    }
    const NasPalette& palette = NasPalette::current();
    const QRect box = option.rect;
    // The selection is read at paint time and isn't stored in the row.
    const bool selected = sdk_.isSelected(row->path);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected || option.state.testFlag(QStyle::State_MouseOver)) {
        FileItemPaint::selectionTint(*painter, box);
    }
    // An unselectable row shows no tick even if its path is among the selected ones.
    FileItemPaint::buildCheck(*painter, FileListItem::checkRect(box), selected && row->selectable, !row->selectable);
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    FileItemPaint::entryImage(*painter, FileListItem::iconRect(box), row->image, context_.images, dpr);
    const int textLeft = FileListItem::iconRect(box).right() + 12;
    // Counted back from the right edge: padding, then size, then time. With columns of 200 and
    // 100, the time starts 300 plus the padding before box.right().
    const int timeLeft = box.right() - FileListItem::rightPadding - FileListItem::sizeWidth - FileListItem::timeWidth;
    const int nameRight = timeLeft - 12;
    painter->setFont(NasTextStyles::font(14));
    const QFontMetrics metrics(painter->font());
    const bool fetching = row->status == 2;
    // While the file is fetched, the spinner and its gap of 6 are taken from the name's room, so a
    // long name can't push the spinner into the time column. A very narrow row gives 0 rather than
    // a negative width.
    const int room = std::max(0, nameRight - textLeft - (fetching ? FileItemPaint::spinnerSize + 6 : 0));
    const QRect nameBox(textLeft, box.top() + 8, room, 24);
    paintSearchLightText(*painter, nameBox, highlightOf(row->name), palette.heading, palette.accent);
    if (fetching) {
        // The spinner follows the drawn text, not the full name: with a room of 150, a name 80
        // wide puts it at textLeft + 86 and one 400 wide at textLeft + 156.
        const int after = textLeft + std::min(room, metrics.horizontalAdvance(row->name)) + 6;
        FileItemPaint::spinner(*painter, QRect(after, nameBox.center().y() - FileItemPaint::spinnerSize / 2,
                                             FileItemPaint::spinnerSize, FileItemPaint::spinnerSize));
    }
    painter->setFont(NasTextStyles::font(12));
    painter->setPen(palette.secondaryText);
    const QFontMetrics small(painter->font());
    // Cut in the middle, so that both the start and the end of a long path stay readable.
    painter->drawText(QRect(textLeft, box.top() + 32, std::max(0, nameRight - textLeft), 20), Qt::AlignVCenter | Qt::AlignLeft,
        small.elidedText(VisibleName::of(row->path), Qt::ElideMiddle, std::max(0, nameRight - textLeft)));
    painter->setFont(NasTextStyles::font(13));
    const QString created = row->entry.getString("create_time");
    painter->drawText(QRect(timeLeft, box.top(), FileListItem::timeWidth, box.height()), Qt::AlignCenter, created);
    const qint64 bytes = row->entry.fileSize();
    painter->drawText(QRect(timeLeft + FileListItem::timeWidth, box.top(), FileListItem::sizeWidth, box.height()),
        Qt::AlignVCenter | Qt::AlignRight, bytes <= 0 ? QStringLiteral("-") : filesize(bytes));
    painter->setPen(palette.hairline);
    painter->drawLine(QPoint(box.left(), box.bottom()), QPoint(box.right(), box.bottom()));
    painter->restore();
}

// The cache holds names for one submitted query and is emptied when that query changes. The
// returned reference points into the hash, so it must be used before the next call, which may
// insert or clear; paint uses it at once.
const QList<HighlightPart>& SearchItemWidget::highlightOf(const QString& name) const
{
    if (highlightQuery_ != sdk_.submittedQuery()) {
        highlightQuery_ = sdk_.submittedQuery();
        highlights_.clear();
    }
    auto known = highlights_.find(name);
    if (known == highlights_.end()) {
        known = highlights_.insert(name, searchHighlight(name, highlightQuery_));
    }
    return known.value();
}

QSize SearchItemWidget::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Rows share one fixed height, and the width is at least 1 even before the view has a size.
    return {std::max(1, option.rect.width()), rowHeight};
}
