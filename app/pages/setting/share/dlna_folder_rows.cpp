/*
 * Shows the shared folders as list rows, each with an icon to remove it. The model takes the whole
 * working list on each change, drops repeated entries and hands the rest to its keyed base class.
 * The delegate paints a row and turns a click on the remove icon into removeClicked; it does not
 * touch the list itself, so the row disappears only when a shorter list comes back through
 * follow(). Painting and click testing both use removeRect(), which keeps the icon and its active
 * area together.
 */
#include "app/pages/setting/share/dlna_folder_rows.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSet>

namespace {

// The line break keeps the two parts apart: owner "ab" with path "c" and owner "a" with path "bc"
// would otherwise both give "abc".
QString keyOf(const DlnaItem& item)
{
    return item.uname + QLatin1Char('\n') + item.paths;
}

} // namespace

DlnaFolderRows::DlnaFolderRows(QObject* parent)
    : IdRowModel<DlnaItem, QString>(keyOf, parent)
{
}

void DlnaFolderRows::follow(const QList<DlnaItem>& items)
{
    std::vector<DlnaItem> rows;
    rows.reserve(static_cast<std::size_t>(items.size()));
    QSet<QString> seen;
    for (const DlnaItem& item : items) {
        // The first of several equal entries wins and the order is kept, so A, B, A becomes A, B.
        // This keeps the keys unique for the base class, which tells rows apart by them.
        if (!seen.contains(keyOf(item))) {
            seen.insert(keyOf(item));
            rows.push_back(item);
        }
    }
    setRows(std::move(rows));
}

QVariant DlnaFolderRows::roleData(const DlnaItem& item, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The tooltip has the same text as the row, so a path that is cut short when painted can
        // still be read in full.
        return item.uname + item.paths;
    }
    return {};
}

DlnaFolderRowDelegate::DlnaFolderRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QRect DlnaFolderRowDelegate::removeRect(const QRect& row)
{
    // A 24 pixel square, centred in height. QRect::right() is the last pixel inside, so a row 300
    // wide and 32 high at the origin has right 299, and the square starts at x 271, y 4.
    return QRect(row.right() - 4 - 24, row.top() + (row.height() - 24) / 2, 24, 24);
}

void DlnaFolderRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const NasPalette& palette = NasPalette::current();
    // The icons are requested for the device's pixel ratio so that they stay sharp on scaled
    // screens.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    static const QString folderIcon = QStringLiteral("file/ic_expand_folder");
    static const QString removeIcon = QStringLiteral("share/ic_close");
    painter->save();
    const QRect row = option.rect;
    const QPixmap folder = AssetLoader::pixmap(folderIcon, QSize(18, 18), ratio);
    painter->drawPixmap(QRect(row.left() + 8, row.top() + (row.height() - 18) / 2, 18, 18), folder);
    const QRect remove = removeRect(row);
    const QPixmap close = AssetLoader::pixmap(removeIcon, QSize(14, 14), ratio);
    // The 14 pixel icon sits 5 pixels inside the 24 pixel square, so the area that takes clicks is
    // larger than the picture.
    painter->drawPixmap(QRect(remove.left() + 5, remove.top() + 5, 14, 14), close);
    // The 44 is the 36 pixel start plus a gap of 8 before the remove square. In a 300 wide row the
    // text gets 271 - 44 = 227 pixels.
    const QRect textRect(row.left() + 36, row.top(), remove.left() - row.left() - 44, row.height());
    painter->setPen(palette.heading);
    painter->setFont(option.font);
    const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    painter->restore();
}

QSize DlnaFolderRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index);
    return QSize(option.rect.width(), rowHeight);
}

bool DlnaFolderRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && removeRect(option.rect).contains(mouse->position().toPoint())) {
            // The number is the row's position at the time of the click; a slot should use it
            // before the list changes, as a removal shifts the rows after it.
            Q_EMIT removeClicked(index.row());
            // Reports the release as handled, so the default handling in the base class is skipped
            // for clicks on the icon.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
