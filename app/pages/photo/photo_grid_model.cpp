/*
 * Presents the repository's grouped list as a flat list model. It holds a shared pointer to the
 * list it shows and swaps it when the repository announces a change, so rows, kinds and titles
 * come from one and the same list.
 */
#include "app/pages/photo/photo_grid_model.h"

#include "app/pages/photo/photo_header.h"
#include "app/pages/photo/remote_repository.h"

PhotoGridModel::PhotoGridModel(std::shared_ptr<RemoteRepository> photos, QObject* parent)
    : QAbstractListModel(parent)
    , photos_(std::move(photos))
    , grouped_(photos_->groupList.value())
{
    connect(&photos_->groupList, &Observable::changed, this, &PhotoGridModel::follow);
}

void PhotoGridModel::follow()
{
    // The swap must stay between the two reset calls, since the row count and each row's meaning
    // change with it.
    beginResetModel();
    grouped_ = photos_->groupList.value();
    endResetModel();
}

int PhotoGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(grouped_->size());
}

QVariant PhotoGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    const PhotoGroupList::Position position = grouped_->at(index.row());
    if (position.group < 0) {
        return {};
    }
    if (position.isHeader()) {
        return PhotoHeader::title(grouped_->groups()[static_cast<std::size_t>(position.group)]);
    }
    return grouped_->photos().at(position.row).title();
}

std::span<const SliverGridItemType> PhotoGridModel::itemKinds() const
{
    return grouped_->kinds();
}
