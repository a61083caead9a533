#pragma once

#include "nas_sdk/storage/object_box_model.h"
#include "nas_sdk/storage/storage_result.h"

#include <QString>

#include <memory>

// The object store of the application: a folder marked by its metadata file, opened once per
// process. Every later opening of the same folder in the process, from any thread, attaches to
// the open store; the store stays open as long as someone holds it. No entity is read or
// written through it yet.
class ObjectStore {
public:
    // Attaches to the store open on `folder`, or opens it: a missing folder or metadata file
    // becomes a new empty store; a metadata file that cannot be read, is no store metadata or
    // names another model is an error (the caller may delete the folder and try once more).
    static StorageResult<std::shared_ptr<ObjectStore>> openOrAttach(const QString& folder, const ObjectBoxModel& model,
                                                                    const QString& groupId);
    // True while a store on `folder` is open in this process.
    static bool isOpen(const QString& folder);

    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;
    ~ObjectStore();

    const QString& folder() const { return folder_; }
    const QString& groupId() const { return groupId_; }
    const ObjectBoxModel& model() const { return model_; }

private:
    ObjectStore(QString folder, ObjectBoxModel model, QString groupId);

    static StorageResult<std::shared_ptr<ObjectStore>> open(const QString& folder, const ObjectBoxModel& model,
                                                            const QString& groupId);

    QString folder_;
    ObjectBoxModel model_;
    QString groupId_;
};
