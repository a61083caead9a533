#pragma once

#include "app/pages/photo/photo_group.h"
#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_photo_remote.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

// The loaded entries of a list and the paths of the selected ones.
template <class T>
class Repository : public QObject {
public:
    explicit Repository(QObject* parent = nullptr) : QObject(parent) {}

    // The loaded entries, in the order of the device's answer.
    ObservableList<T> photoList {this};
    // The `absolute_path` of every selected entry.
    ObservableValue<QSet<QString>> selectedPaths {QSet<QString>(), this};
};

// A photo list as the grid shows it: grouped by day, filtered by media type.
class PhotoRepository : public Repository<SdkPhotoRemote> {
public:
    explicit PhotoRepository(QObject* parent = nullptr) : Repository(parent) {}

    // What the grid shows: each day's header followed by its entries. Replaced whole, once per
    // answer.
    ObservableValue<std::shared_ptr<const PhotoGroupList>> groupList {std::make_shared<const PhotoGroupList>(), this};
    // The media filter: 0 all, 1 photos, 2 videos.
    ObservableValue<int> typeIndex {0, this};
};
