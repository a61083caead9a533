#pragma once

#include "nas_sdk/database/row_companions.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/transfer/task_error.h"

#include <QList>
#include <QString>

#include <optional>

#include <variant>
#include <vector>

// The child jobs of one folder job, read from the local folder of an upload or from the pages
// of a device folder listing of a download.
namespace FolderChildren {

// The direct entries of the local folder `path` (files and folders; links and other entries
// are left out, never followed), named `prefix` + "/" + the entry's name. A file whose length
// cannot be read counts 0 bytes. A folder that is missing or cannot be listed gives its error.
std::variant<std::vector<JobCompanion>, TaskError> ofLocalFolder(const QString& path, const QString& prefix);

// The name of a device entry of the listing of a folder job named `folderName` whose device
// path is `folderPath`: `folderName` + "/" + the entry's last path component when the entry's
// absolute path lies directly below `folderPath`; none for any other entry (the folder itself,
// its parent, another folder, a deeper path, "." or ".."), which is no child of it.
std::optional<QString> deviceChildName(const QString& folderPath, const QString& folderName, const SdkFileItem& item);

// The children of a device folder: its listing's entries that are direct children; `dropped`
// counts the others.
struct DeviceChildren {
    std::vector<JobCompanion> children;
    qsizetype dropped = 0;
};
DeviceChildren ofDeviceListing(const QString& folderPath, const QString& folderName, const QList<SdkFileItem>& items);

// Whether a child's own name is longer than a local file system takes (255 bytes).
bool holdsTooLongName(const std::vector<JobCompanion>& children);

// The number of components of a job's name ("a/b/c" has 3).
int depthOf(const QString& name);

} // namespace FolderChildren
