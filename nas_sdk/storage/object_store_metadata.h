#pragma once

#include "nas_sdk/storage/object_box_model.h"
#include "nas_sdk/storage/storage_result.h"

#include <QString>

// The small file that marks a folder as an object store of this application: its format, the
// application group it was opened for and the model it was created with.
namespace ObjectStoreMetadata {

inline const QString fileName = QStringLiteral("store.json");

// The metadata file's path in `folder`.
QString filePath(const QString& folder);

// Writes the metadata of a new store (atomically: the old file or the new one is there, whole).
// It is not flushed to the disk: after a crash a new store may have none, and is created anew.
StorageResult<void> write(const QString& folder, const ObjectBoxModel& model, const QString& groupId);

// Checks the metadata of an existing store: readable, a JSON object of this format, and the
// same model. Any difference is an error: the store cannot be opened.
StorageResult<void> check(const QString& folder, const ObjectBoxModel& model);

} // namespace ObjectStoreMetadata
