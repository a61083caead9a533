/*
 * Supplies and draws the rows of a folder list in the file dialogs. An entry is reduced to a
 * FolderRow once, the model hands out its fields by role, and the delegate reads them back through
 * the index to paint icon, name and separator.
 */
#include "app/pages/widgets/file_dialogs/dialog_file_item.h"

#include "app/pages/widgets/entry_image.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QPainter>

namespace {
// Starts above Qt::UserRole to stay clear of Qt's own roles.
enum Role { iconRole = Qt::UserRole + 1, centredRole };
} // namespace

FolderRow FolderRow::of(const SdkFileItem& entry)
{
    const EntryImage image = getImage(entry);
    return FolderRow {entry, entry.absolutePath(), entry.fileName(), image.icon.asset, image.centred};
}

// The path identifies a row, since folders in different places can share a name.
FolderRowModel::FolderRowModel(QObject* parent)
    : IdRowModel([](const FolderRow& row) { return row.path; }, parent)
{
}

QVariant FolderRowModel::roleData(const FolderRow& row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    case Qt::ToolTipRole:
        return row.path;
    case iconRole:
        return row.icon;
    case centredRole:
        return row.centred;
    default:
        return {};
    }
}

DialogFileItemDelegate::DialogFileItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void DialogFileItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const NasPalette& palette = NasPalette::current();
    // The view uses one painter for many rows, so pen, font and render hint are put back at the
    // end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        painter->fillRect(row, palette.surfaceMuted);
    }
    const QRect iconBox(row.left() + 16, row.center().y() - iconSize / 2, iconSize, iconSize);
    // The pixmap is requested for the device's pixel ratio to stay sharp on scaled screens;
    // without a device, 1 is assumed.
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = AssetLoader::pixmap(index.data(iconRole).toString(), iconBox.size(), dpr);
    painter->drawPixmap(iconBox, icon);
    const QFont font = NasTextStyles::font(14);
    painter->setFont(font);
    painter->setPen(palette.text);
    // The text starts 12 beyond the icon and ends 16 before the row's right edge, which makes the
    // 28.
    const QRect textBox(iconBox.right() + 12, row.top(), row.right() - iconBox.right() - 28, row.height());
    // Measured with the same font that draws it, or the shortened name could miss the box's width.
    const QString name = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textBox.width());
    painter->drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, name);
    painter->setPen(palette.hairline);
    painter->drawLine(QPoint(textBox.left(), row.bottom()), QPoint(row.right() - 16, row.bottom()));
    painter->restore();
}

QSize DialogFileItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight};
}
