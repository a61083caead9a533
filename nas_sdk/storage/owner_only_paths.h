#pragma once

#include "nas_sdk/storage/storage_result.h"

#include <QString>

// Files and folders that hold secrets of the signed-in user (session cookies): readable and
// writable by their owner only, whatever the process's umask says.
namespace OwnerOnlyPaths {

// Creates the folder (its parents with the default permissions) as 0700, or tightens an
// existing one to 0700.
StorageResult<void> ensureFolder(const QString& folder);

// Creates the file empty as 0600, or tightens an existing one to 0600. Its folder must exist.
StorageResult<void> ensureFile(const QString& filePath);

} // namespace OwnerOnlyPaths
