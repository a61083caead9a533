#pragma once

#include "app/pages/file/device_task_watcher.h"
#include "app/pages/file/file_prompts.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Clock;
class TaskFileOptSdk;

// The device-side copy, move and delete of the file manager: one request, then the device task
// it started followed to its end with the shared progress dialog, the name-clash question and
// its resend, and the events the views refresh on.
class FileOperations final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<FilePrompts> prompts;
        std::shared_ptr<TaskFileOptSdk> figures; // the registered one: the progress dialog reads it
        Clock* clock = nullptr;                  // null: the worker's
        DeviceTaskWatcher::Detail detail;        // empty: the device's
    };

    // Where a copy or move goes and what it takes. In select-all mode (`isAllSelect`) it takes
    // all of `dir` except the names in `excludeList`.
    struct Request {
        QStringList paths;
        std::optional<QString> target; // none: the folder chooser asks
        std::optional<FileOperation> operation; // the answer to a name clash, on a resend
        std::optional<QString> uname;           // owner of another user's shared entry (copy only)
        bool isAllSelect = false;
        QStringList excludeList;
        std::optional<QString> dir;
    };
    struct RemoveRequest {
        QStringList paths;
        bool needConfirm = false;
        QString dialogContent; // "": the recycle-bin note
        bool isAllSelect = false;
        QStringList excludeList;
        std::optional<QString> dir;
    };
    // How a move ended: only `moved` is a success.
    enum class MoveOutcome { moved, backgrounded, failed };

    explicit FileOperations(Services services, QObject* parent = nullptr);

    QCoro::Task<> fileCopy(Request request);
    // True only when the device finished the move.
    QCoro::Task<bool> fileMove(Request request);
    QCoro::Task<> fileRemove(RemoveRequest request);

Q_SIGNALS:
    // Each operation's end, for its callers and tests: the move's outcome.
    void moveEnded(FileOperations::MoveOutcome outcome);

private:
    enum class Kind { copy, move };
    QCoro::Task<std::optional<DeviceTaskWatcher::Outcome>> transfer(Kind kind, Request request);
    QCoro::Task<DeviceTaskWatcher::Outcome> follow(QString taskId, DeviceTaskWatcher::Kind kind, QString title);
    void resetFigures();
    void startFigures(DeviceTaskWatcher::Kind kind);

    Services services_;
    LifeGuard guard_;
};
