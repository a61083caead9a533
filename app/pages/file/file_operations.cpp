/*
 * Sends a copy, move or delete to the device and follows the task it starts until that finishes,
 * fails, is cancelled or goes to the background. Copy and move share transfer(), which settles the
 * target, sends the request, resolves a name clash by calling itself again and passes the task id
 * to follow(). fileRemove() takes a similar path, with an optional confirmation in place of the
 * target. Coroutines that use members after a suspension test a LifeGuard ticket first, because
 * the object may be gone by then.
 */
#include "app/pages/file/file_operations.h"

#include "app/pages/file/file_events.h"
#include "app/pages/file/file_path_rules.h"
#include "app/util/clock_wait.h"
#include "nas_core/error/error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <chrono>

namespace {

// How long the progress dialog stays open after a finished move or delete; a finished copy closes
// it at once.
constexpr std::chrono::seconds kCloseDelay {1};

// What the device answered a copy, move or delete, whichever endpoint took it.
struct Accepted {
    bool status = false;
    QString msg;
    QString taskId;
    int duplicationNum = 0;
};

// Flattens the differing record types into one, so the code after a request need not know which
// endpoint answered. A negative clash count becomes 0: -1 gives 0, 3 stays 3.
template <class Record>
Accepted acceptedOf(const SdkResponse<Record>& answer)
{
    return Accepted {answer.status, answer.msg, answer.data.taskId(),
        static_cast<int>(std::max<qint64>(0, answer.data.getInt("duplication_num")))};
}

// Looks up the text of the device's own error code, so a request refused locally reads like one
// the device refused.
QString invalidRequestText()
{
    return ErrorExtension::getErrorCode(u"MSG_INVALID_PARAMETER");
}

// The cancel button of the progress dialog, for as long as the task is followed.
QCoro::Task<bool> cancelFollowed(std::weak_ptr<DeviceTaskWatcher> weak)
{
    // The dialog's action holds only a weak pointer, so it does not keep a finished watcher alive.
    // The strong copy taken here keeps the watcher in place while cancel() is awaited; once it is
    // gone the answer is false.
    const std::shared_ptr<DeviceTaskWatcher> following = weak.lock();
    if (following == nullptr) {
        co_return false;
    }
    auto cancelling = following->cancel();
    const bool accepted = co_await std::move(cancelling);
    co_return accepted;
}

// A missing folder and an empty one are refused alike. Callers must test this before they
// dereference dir in select-all mode.
bool selectAllWithoutFolder(bool isAllSelect, const std::optional<QString>& dir)
{
    return isAllSelect && (!dir.has_value() || dir->isEmpty());
}

} // namespace

FileOperations::FileOperations(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

// Called only after a finished task; the other endings leave the last figures as they stand.
void FileOperations::resetFigures()
{
    if (TaskFileOptSdk* figures = services_.figures.get()) {
        figures->rate.set(0.0);
        figures->remainingFiles.set(0);
        figures->progress.set(0);
    }
}

void FileOperations::startFigures(DeviceTaskWatcher::Kind kind)
{
    if (TaskFileOptSdk* figures = services_.figures.get()) {
        switch (kind) {
        case DeviceTaskWatcher::Kind::copy:
            figures->operationType = FileOptType::copying;
            break;
        case DeviceTaskWatcher::Kind::move:
            figures->operationType = FileOptType::moving;
            break;
        // Unzip shares the type of a delete, although this class itself starts only copy, move and
        // remove.
        case DeviceTaskWatcher::Kind::remove:
        case DeviceTaskWatcher::Kind::unzip:
            figures->operationType = FileOptType::deleted;
            break;
        }
    }
}

// The coroutine owns the watcher for as long as the task is followed, and the dialog's cancel
// action sees it through a weak pointer. A strong capture there would keep the watcher alive for
// as long as the dialog keeps its actions.
QCoro::Task<DeviceTaskWatcher::Outcome> FileOperations::follow(QString taskId, DeviceTaskWatcher::Kind kind, QString title)
{
    auto watcher = std::make_shared<DeviceTaskWatcher>(taskId, kind,
        DeviceTaskWatcher::Services {services_.clock, services_.figures, services_.detail, {}});
    const std::weak_ptr<DeviceTaskWatcher> weak = watcher;
    FilePrompts::ProgressActions actions;
    actions.cancel = [weak] { return cancelFollowed(weak); };
    services_.prompts->showProgress(title, taskId, std::move(actions));
    auto watching = watcher->watch();
    co_return co_await std::move(watching);
}

// Gives an outcome only when a device task was followed to an ending. It gives nullopt when the
// user leaves the folder or clash question unanswered, the request is refused, no task id comes
// back, or this object is destroyed on the way.
QCoro::Task<std::optional<DeviceTaskWatcher::Outcome>> FileOperations::transfer(Kind kind, Request request)
{
    // Also covers the prompts reference below, which is reached through services_: neither may be
    // used after a suspension until the ticket has been tested.
    const LifeGuard::Ticket alive = guard_.ticket();
    FilePrompts& prompts = *services_.prompts;
    if (services_.figures != nullptr) {
        services_.figures->stopWatching = false;
    }
    QString target;
    if (request.target.has_value()) {
        target = *request.target;
    } else {
        auto choosing = prompts.chooseFolder(kind == Kind::copy ? QStringLiteral("mine.copyTo") : QStringLiteral("common.move"));
        const std::optional<QString> chosen = co_await std::move(choosing);
        if (!alive || !chosen.has_value()) {
            co_return std::nullopt;
        }
        target = *chosen;
    }
    // Has to stand before the uses of *request.dir below, which would otherwise dereference an
    // empty optional.
    if (selectAllWithoutFolder(request.isAllSelect, request.dir)) {
        Log::e(QStringLiteral("file operation: select-all without its folder is refused"));
        prompts.toast(invalidRequestText());
        co_return std::nullopt;
    }
    if (request.isAllSelect) {
        // On a resend this runs again, over the list as the first pass left it.
        FilePathRules::excludeFolderPath(*request.dir, target, request.excludeList);
    }

    // One of three endpoints takes the request. The owner's name travels only with a plain copy;
    // the select-all call and the move do not carry it.
    Accepted answer;
    if (request.isAllSelect) {
        auto sending = NasFS::handleDirWithExclude(kind == Kind::copy ? ExcludeAction::copy : ExcludeAction::mv,
            *request.dir, request.excludeList, target, request.operation);
        const auto sent = co_await std::move(sending);
        answer = acceptedOf(sent);
    } else if (kind == Kind::copy) {
        auto sending = NasFS::copy(target, request.paths, request.operation, request.uname);
        const auto sent = co_await std::move(sending);
        answer = acceptedOf(sent);
    } else {
        auto sending = NasFS::move(target, request.paths, request.operation);
        const auto sent = co_await std::move(sending);
        answer = acceptedOf(sent);
    }
    if (!alive) {
        co_return std::nullopt;
    }

    if (!answer.status) {
        const QString& code = answer.msg;
        // The operation test bounds the recursion: a resend carries the user's choice, so a second
        // MSG_NEED_CONFIRM ends in the error texts below instead of asking again.
        if (code == QLatin1String("MSG_NEED_CONFIRM") && !request.operation.has_value()) {
            auto asking = prompts.askDuplication(static_cast<int>(request.paths.size()), target, answer.duplicationNum);
            const std::optional<FileOperation> chosen = co_await std::move(asking);
            if (!alive || !chosen.has_value()) {
                co_return std::nullopt;
            }
            // Fixing the target keeps the resend from opening the folder chooser again. If the
            // user picked "/a" on the first pass, the second finds "/a" already set and goes
            // straight to sending.
            request.target = target;
            request.operation = *chosen;
            auto resending = transfer(kind, std::move(request));
            const std::optional<DeviceTaskWatcher::Outcome> resent = co_await std::move(resending);
            // The resend has already shown its progress, toasts and events, so its outcome is
            // passed on without repeating them.
            co_return resent;
        }
        // The same code gets a different text for each kind: MSG_INVALID_PARAMETER is reported as
        // choosing the same place for a copy and as the same directory for a move. Codes without a
        // case of their own go through the general lookup.
        if (kind == Kind::copy) {
            if (code == QLatin1String("MSG_INVALID_PARAMETER")) {
                prompts.toast(nas_file_manager::t().mine().cannotSelectSameForCopy());
            } else if (code == QLatin1String("MSG_DISK_WRITE_DISABLE")) {
                prompts.closeProgress();
                prompts.notify(nas_file_manager::t().common().warning(), nas_file_manager::t().common().diskIsFullReplaceDisk());
            } else {
                prompts.closeProgress();
                prompts.toast(ErrorExtension::getErrorCode(code));
            }
        } else if (code == QLatin1String("MSG_INVALID_PARAMETER")) {
            prompts.toast(nas_file_manager::t().file().cannotSelectSameDirectoryMove());
        } else if (code == QLatin1String("MSG_NOTFOUND")) {
            prompts.toast(nas_file_manager::t().mine().resourceNotFound());
        } else {
            prompts.toast(ErrorExtension::getErrorCode(code));
        }
        // A refused request fires no event, since no task was started.
        co_return std::nullopt;
    }

    if (services_.figures != nullptr) {
        services_.figures->startTask();
    }
    const DeviceTaskWatcher::Kind watched = kind == Kind::copy ? DeviceTaskWatcher::Kind::copy : DeviceTaskWatcher::Kind::move;
    startFigures(watched);
    const QString title = kind == Kind::copy ? QStringLiteral("task.copying") : QStringLiteral("task.moving");
    if (answer.taskId.isEmpty()) {
        // Nothing to follow: the dialog would wait for ever.
        services_.prompts->showProgress(title, answer.taskId, {});
        prompts.closeProgress();
        prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return std::nullopt;
    }
    auto following = follow(answer.taskId, watched, title);
    const DeviceTaskWatcher::Outcome outcome = co_await std::move(following);
    if (!alive) {
        co_return std::nullopt;
    }
    // A backgrounded task keeps its dialog untouched here and shows no message; the other three
    // endings close it.
    switch (outcome.ending) {
    case DeviceTaskWatcher::Ending::finished:
        if (kind == Kind::copy) {
            prompts.toast(nas_file_manager::t().file().copySuccess());
            prompts.closeProgress();
        } else {
            // The injected clock, when there is one, also governs this pause, so it can be driven
            // without real time passing.
            Clock& clock = services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
            auto pausing = clockWait(clock, kCloseDelay);
            co_await std::move(pausing);
            if (!alive) {
                co_return std::nullopt;
            }
            prompts.closeProgress();
        }
        resetFigures();
        NasEventBus::fire(FileOperationEvent());
        break;
    case DeviceTaskWatcher::Ending::failed:
        prompts.closeProgress();
        prompts.toast(outcome.message);
        break;
    case DeviceTaskWatcher::Ending::cancelled:
        prompts.closeProgress();
        break;
    case DeviceTaskWatcher::Ending::backgrounded:
        break;
    }
    // Reached after every followed ending, including failed, cancelled and backgrounded, so a
    // listener must not read these events as proof of success. FileOperationEvent is the one tied
    // to a finished task.
    if (kind == Kind::copy) {
        NasEventBus::fire(FileCopyEvent(target));
    } else {
        if (outcome.ending == DeviceTaskWatcher::Ending::finished) {
            prompts.toast(nas_file_manager::t().file().successfulMove());
        }
        NasEventBus::fire(FileMoveEvent(request.paths, target));
    }
    co_return outcome;
}

// The outcome is dropped: a caller learns only that the copy has ended, not how.
QCoro::Task<> FileOperations::fileCopy(Request request)
{
    auto copying = transfer(Kind::copy, std::move(request));
    co_await std::move(copying);
}

QCoro::Task<bool> FileOperations::fileMove(Request request)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto moving = transfer(Kind::move, std::move(request));
    const std::optional<DeviceTaskWatcher::Outcome> outcome = co_await std::move(moving);
    // Starts as failed and is changed for two endings only, so a dismissed folder chooser, a
    // refusal and a cancelled task all count as failed.
    MoveOutcome ended = MoveOutcome::failed;
    if (outcome.has_value() && outcome->ending == DeviceTaskWatcher::Ending::finished) {
        ended = MoveOutcome::moved;
    } else if (outcome.has_value() && outcome->ending == DeviceTaskWatcher::Ending::backgrounded) {
        ended = MoveOutcome::backgrounded;
    }
    // Emitted once per call even after a name clash, because the resend happens inside transfer()
    // and not through this method.
    if (alive) {
        Q_EMIT moveEnded(ended);
    }
    co_return ended == MoveOutcome::moved;
}

// Runs in a fixed order: optional question, request, followed task, events. Nothing is sent to the
// device before the question is answered with yes, and no question is asked unless needConfirm is
// set.
QCoro::Task<> FileOperations::fileRemove(RemoveRequest request)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    FilePrompts& prompts = *services_.prompts;
    if (services_.figures != nullptr) {
        services_.figures->stopWatching = false;
    }
    if (selectAllWithoutFolder(request.isAllSelect, request.dir)) {
        Log::e(QStringLiteral("delete: select-all without its folder is refused"));
        prompts.toast(invalidRequestText());
        co_return;
    }
    if (request.needConfirm) {
        qint64 count = request.paths.size();
        if (request.isAllSelect) {
            // What the device holds, not what happens to be loaded.
            auto counting = NasFS::getFileListWithExclude(*request.dir, request.excludeList);
            const auto counted = co_await std::move(counting);
            if (!alive) {
                co_return;
            }
            // A negative count is treated like a failed request. Without a usable number the
            // question is not asked and nothing is deleted.
            if (!counted.status || counted.data.count() < 0) {
                prompts.toast(ErrorExtension::getErrorCode(counted.msg));
                co_return;
            }
            count = counted.data.count();
        }
        const QString content = request.dialogContent.isEmpty() ? nas_file_manager::t().common().carefullyDelete() : request.dialogContent;
        auto asking = prompts.confirm(nas_file_manager::t().common().areYouSureDelete({.num = QString::number(count)}), content);
        const std::optional<bool> confirmed = co_await std::move(asking);
        // Dismissing the dialog gives nullopt and declining gives false; comparing with an engaged
        // true stops the delete for both.
        if (!alive || confirmed != std::optional<bool>(true)) {
            co_return;
        }
    }
    // Unlike in transfer(), the figures are started before the device has accepted the request.
    if (services_.figures != nullptr) {
        services_.figures->startTask();
    }
    Accepted answer;
    if (request.isAllSelect) {
        // A delete has no destination, hence the nullopt where copy and move pass the target.
        auto sending = NasFS::handleDirWithExclude(ExcludeAction::del, *request.dir, request.excludeList, std::nullopt);
        const auto sent = co_await std::move(sending);
        answer = acceptedOf(sent);
    } else {
        auto sending = NasFS::remove(request.paths);
        const auto sent = co_await std::move(sending);
        answer = acceptedOf(sent);
    }
    if (!alive) {
        co_return;
    }
    if (!answer.status) {
        prompts.closeProgress();
        prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return;
    }
    startFigures(DeviceTaskWatcher::Kind::remove);
    const QString title = QStringLiteral("mine.deleteFile");
    if (answer.taskId.isEmpty()) {
        prompts.showProgress(title, answer.taskId, {});
        prompts.closeProgress();
        prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return;
    }
    auto following = follow(answer.taskId, DeviceTaskWatcher::Kind::remove, title);
    const DeviceTaskWatcher::Outcome outcome = co_await std::move(following);
    if (!alive) {
        co_return;
    }
    switch (outcome.ending) {
    // The success toast and FileOperationEvent wait for the pause too, so views that refresh on
    // the event do so after the dialog has closed.
    case DeviceTaskWatcher::Ending::finished: {
        Clock& clock = services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
        auto pausing = clockWait(clock, kCloseDelay);
        co_await std::move(pausing);
        if (!alive) {
            co_return;
        }
        prompts.closeProgress();
        prompts.toast(nas_file_manager::t().lately().successfullyDeleted());
        resetFigures();
        NasEventBus::fire(FileOperationEvent());
        break;
    }
    case DeviceTaskWatcher::Ending::failed:
        prompts.closeProgress();
        prompts.toast(outcome.message);
        break;
    case DeviceTaskWatcher::Ending::cancelled:
        prompts.closeProgress();
        break;
    case DeviceTaskWatcher::Ending::backgrounded:
        break;
    }
    // Like the copy and move events, this follows any watched ending, so the listed paths may
    // still exist on the device.
    NasEventBus::fire(FileRemoveEvent(request.paths));
}
