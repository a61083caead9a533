/*
 * Opens object store folders and shares each open store within the process. openOrAttach() looks
 * up the normalised path in a registry guarded by a mutex, and only when it finds no live store
 * does open() prepare the folder and its metadata. Callers own the store through shared pointers;
 * the registry holds weak ones and keeps nothing open.
 */
#include "nas_sdk/storage/object_store.h"

#include "nas_sdk/storage/object_store_metadata.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

// The stores open in the process, by folder. Entries of released stores expire by themselves.
struct OpenStores {
    std::mutex mutex;
    QHash<QString, std::weak_ptr<ObjectStore>> byFolder;
};

OpenStores& openStores()
{
    static OpenStores stores;
    return stores;
}

QString normalised(const QString& folder)
{
    // Works on the text of the path: "/a/b/../c" and "/a/c" give the same key, while symbolic
    // links are not resolved.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

StorageResult<std::shared_ptr<ObjectStore>> ObjectStore::openOrAttach(const QString& folder, const ObjectBoxModel& model,
                                                                      const QString& groupId)
{
    if (folder.isEmpty()) {
        return StorageError(QStringLiteral("no object store folder"));
    }
    const QString key = normalised(folder);
    auto& stores = openStores();
    // Held through the opening, so that two workers starting together open the folder once.
    const std::lock_guard lock(stores.mutex);
    // An unknown folder yields an empty weak_ptr, whose lock() is null just as for a released
    // store, so both cases go on to the opening.
    if (auto open = stores.byFolder.value(key).lock()) {
        return open;
    }
    auto opened = ObjectStore::open(key, model, groupId);
    if (opened) {
        // Replaces an expired entry of the same folder. A failed opening registers nothing, so the
        // next call tries again.
        stores.byFolder.insert(key, opened.value());
    }
    return opened;
}

bool ObjectStore::isOpen(const QString& folder)
{
    auto& stores = openStores();
    const std::lock_guard lock(stores.mutex);
    return !stores.byFolder.value(normalised(folder)).expired();
}

ObjectStore::ObjectStore(QString folder, ObjectBoxModel model, QString groupId)
    : folder_(std::move(folder))
    , model_(std::move(model))
    , groupId_(std::move(groupId))
{
}

ObjectStore::~ObjectStore() = default;

StorageResult<std::shared_ptr<ObjectStore>> ObjectStore::open(const QString& folder, const ObjectBoxModel& model,
                                                              const QString& groupId)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        return StorageError(QStringLiteral("the object store path is not a folder: ") + folder);
    }
    if (!QDir().mkpath(folder)) {
        return StorageError(QStringLiteral("cannot create the object store folder: ") + folder);
    }
    // The metadata file alone decides whether the store is new: a folder without one gets it
    // written, whatever else the folder holds. An existing file is checked against the model but
    // not against groupId.
    if (QFileInfo::exists(ObjectStoreMetadata::filePath(folder))) {
        if (auto checked = ObjectStoreMetadata::check(folder, model); !checked) {
            return std::move(checked).error();
        }
    } else if (auto written = ObjectStoreMetadata::write(folder, model, groupId); !written) {
        return std::move(written).error();
    }
    return std::shared_ptr<ObjectStore>(new ObjectStore(folder, model, groupId));
}
