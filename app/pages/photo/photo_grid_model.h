#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/photo/grouped_grid_view.h"
#include "app/pages/photo/photo_group.h"

#include <QAbstractListModel>

#include <memory>

class RemoteRepository;

// The rows of the timeline's grid: the holder's grouped list, a header per day and its entries.
// A new grouped list (one per answer) is one reset; the view keeps its scroll offset.
class PhotoGridModel final : public QAbstractListModel, public GroupedItemKinds {
    Q_OBJECT

public:
    explicit PhotoGridModel(std::shared_ptr<RemoteRepository> photos, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    std::span<const SliverGridItemType> itemKinds() const override;

    const PhotoGroupList& grouped() const { return *grouped_; }
    RemoteRepository& photos() const { return *photos_; }

private:
    void follow();

    std::shared_ptr<RemoteRepository> photos_;
    std::shared_ptr<const PhotoGroupList> grouped_;
};
