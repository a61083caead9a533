/*
 * Presents the entries of one BaiduState to Qt's item views without keeping a copy of them. Cell
 * and header queries read the state directly, so the state must outlive the model. Changes come
 * back as signals: new entries reset the model, while a new selection only refreshes the check
 * marks. A check made in a view goes to the state through setData and returns to the views by that
 * same selection signal.
 */
#include "app/pages/cloud/cloud_folder_model.h"

#include "app/pages/cloud/baidu_state.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/file_type/images.h"
#include "nas_core/format/file_size.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/visible_name.h"

#include <QIcon>

CloudFolderModel::CloudFolderModel(BaiduState* state, QObject* parent)
    : QAbstractTableModel(parent)
    , state_(state)
{
    // The row count moves only between the begin and end of the reset, so views never see it
    // change unannounced, even when the list itself is already different.
    connect(&state_->items(), &Observable::changed, this, [this] {
        beginResetModel();
        shownRows_ = static_cast<int>(state_->items().size());
        endResetModel();
    });
    // With no rows the last index would be row -1, hence the guard.
    connect(&state_->selected, &Observable::changed, this, [this] {
        if (shownRows_ > 0) {
            Q_EMIT dataChanged(index(0, nameColumn), index(shownRows_ - 1, nameColumn), {Qt::CheckStateRole});
        }
    });
    // Entries loaded before the model existed send no signal, so they are counted here.
    shownRows_ = static_cast<int>(state_->items().size());
}

int CloudFolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownRows_;
}

int CloudFolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant CloudFolderModel::data(const QModelIndex& index, int role) const
{
    // Checked against the live list, not shownRows_: if 50 rows are announced but 20 entries
    // remain, row 30 yields an empty value.
    if (!index.isValid() || index.row() >= state_->items().size()) {
        return {};
    }
    const SdkPanListData& entry = state_->items().at(index.row());
    // The two custom roles are answered before the column switch, so they work from an index in
    // any column.
    if (role == isFolderRole) {
        return entry.isFolder();
    }
    if (role == thumbnailRole) {
        return entry.thumbnail();
    }
    switch (index.column()) {
    case nameColumn:
        if (role == Qt::DisplayRole) {
            return VisibleName::of(entry.getString("file_name"));
        }
        if (role == Qt::ToolTipRole) {
            return VisibleName::of(entry.getString("path"));
        }
        if (role == Qt::DecorationRole) {
            // Folder or file-type icon, 40 in the table; the grid scales it up.
            const ImageSpec spec = entry.isFolder() ? Images::file_normal(76, 76)
                                                    : Images::loadImage(FileTypeUtils::getFileType(entry.fileExtName()), 76);
            return QIcon(AssetLoader::pixmap(spec.asset, spec.size, 2.0));
        }
        if (role == Qt::CheckStateRole) {
            // An entry without an id always reads as unchecked, matching flags(), which gives it
            // no check box.
            const QString id = entry.getString("fs_id");
            return !id.isEmpty() && state_->selected.value().contains(id) ? Qt::Checked : Qt::Unchecked;
        }
        break;
    case timeColumn:
        if (role == Qt::DisplayRole) {
            return VisibleName::of(entry.getString("create_time"));
        }
        if (role == Qt::TextAlignmentRole) {
            return Qt::AlignCenter;
        }
        break;
    case sizeColumn:
        if (role == Qt::DisplayRole) {
            const qint64 size = entry.getInt("file_size");
            // An empty file shows a dash just as a folder does; formatting starts at 1 byte.
            return entry.isFolder() || size < 1 ? QStringLiteral("-") : filesize(size);
        }
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        }
        break;
    default: break;
    }
    return {};
}

QVariant CloudFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        // Each caption stands over its column's values.
        const Qt::Alignment alignment = section == timeColumn ? Qt::AlignCenter
            : section == sizeColumn                           ? (Qt::AlignRight | Qt::AlignVCenter)
                                                              : (Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(alignment);
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    const auto& file = nas_file_manager::t().file();
    switch (section) {
    case nameColumn: {
        // While 3 entries are selected, the name caption gives that count instead of the column
        // title.
        const auto count = state_->selected.value().size();
        return count > 0 ? file.selectedItem({.num = nas_i18n::TextArg(QString::number(count))}) : file.filename();
    }
    case timeColumn: return file.lastModifiedTime();
    case sizeColumn: return file.sortSize();
    default: return {};
    }
}

Qt::ItemFlags CloudFolderModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The selection is keyed by fs_id, so an entry lacking one cannot be made checkable.
    if (index.isValid() && index.column() == nameColumn && index.row() < state_->items().size()
        && !state_->items().at(index.row()).getString("fs_id").isEmpty()) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool CloudFolderModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= state_->items().size()) {
        return false;
    }
    // A copy rather than a reference, so the entry stays valid whatever toggle() does to the list.
    const SdkPanListData entry = state_->items().at(index.row());
    const bool wanted = value.toInt() == Qt::Checked;
    // toggle() flips the state, so it runs only when the wanted state differs; checking an already
    // checked row would otherwise uncheck it.
    if (wanted != state_->selected.value().contains(entry.getString("fs_id"))) {
        state_->toggle(entry);
    }
    return true;
}

void CloudFolderModel::retranslate()
{
    // Captions are looked up on each headerData call, so asking the views to query sections 0 to 2
    // again is enough.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
}
