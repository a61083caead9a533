#pragma once

#include <QString>
#include <QStringView>

// Why a transfer failed, as the job and backup stores keep it (by name, in `err_msg`).
enum class TaskError {
    unknown,
    sourceAccessError,
    sourceNotExists,
    networkError,
    diskNoSpaceError,
    targetExists,
    taskCancel,
    networkDisconnect,
    serverError,
    needLogin,
    fileNameTooLongError,
    // A device folder whose listing, or tree, goes past the bounds of a download.
    folderTooLarge,
    none,
};

// The value's name without the type, for example "sourceNotExists".
QString toString(TaskError error);
// The value whose name equals `name` exactly; any other text ("" included) gives none.
TaskError taskErrorFrom(QStringView name);
