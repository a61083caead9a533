/*
 * Maps a transfer error to its display text in a single switch, fetching the text table on each
 * call so that no table reference is kept between calls.
 */
#include "nas_task/controller/task_error_description.h"

#include "nas_task/i18n/strings.g.h"

QString TaskErrorDescription::description(TaskError error)
{
    const auto& task = nas_task::t().task();
    switch (error) {
    case TaskError::unknown:
        return task.unknownError();
    case TaskError::sourceAccessError:
        return QStringLiteral("无访问权限");
    case TaskError::sourceNotExists:
        return task.sourceFileDoesNotExist();
    case TaskError::serverError:
        return task.serverError();
    case TaskError::networkError:
        return task.networkError();
    case TaskError::diskNoSpaceError:
        return task.diskSpaceInsufficient();
    case TaskError::fileNameTooLongError:
        return QStringLiteral("文件名过长");
    case TaskError::folderTooLarge:
        return task.folderTooLarge();
    case TaskError::targetExists:
        return task.resourceAlreadyExists();
    case TaskError::networkDisconnect:
        return task.networkDisconnect();
    // These leave the switch for the empty return below, as would a value outside the enumeration,
    // so callers can test for an empty text.
    case TaskError::taskCancel:
    case TaskError::needLogin:
    case TaskError::none:
        break;
    }
    return {};
}
