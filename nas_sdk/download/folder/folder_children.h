#pragma once

#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/transfer/task_error.h"

#include <QList>
#include <QString>

#include <variant>
#include <vector>

// The child jobs of one folder job, read from the local folder of an upload or from the pages
// of a device folder listing of a download.
namespace FolderChildren {

// The direct entries of the local folder `path` (files and folders; links and other entries
// are left out, never followed), named `prefix` + "/" + the entry's name. A file whose length
// cannot be read counts 0 bytes. A folder that is missing or cannot be listed gives its error.
std::variant<std::vector<JobCompanion>, TaskError> ofLocalFolder(const QString& path, const QString& prefix);

// The name of a device entry relative to the task's device folder `taskSrc`: its absolute path
// below that folder, or, for a path that is not below it, `folderName` + "/" + the entry's name.
QString deviceName(const QString& taskSrc, const QString& folderName, const SdkFileItem& item);

std::vector<JobCompanion> ofDeviceListing(const QString& taskSrc, const QString& folderName, const QList<SdkFileItem>& items);

} // namespace FolderChildren
