/*
 * Carries out the user's transfer commands by asking where needed, writing through the task DAO
 * and reporting an Outcome. The public coroutines wrap private ones that do the work, and the
 * outcome passes through finish, which emits done once per command. Every step that waits may
 * outlive the object, so a PageGuard taken beforehand is tested before members are used again.
 * Removals share two helpers that ask first and delete afterwards. Services that were not supplied
 * are replaced by defaults or make the command decline or report that nothing was shown.
 */
#include "nas_task/controller/transfer_control.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <utility>

namespace {

using Outcome = TransferControl::Outcome;
using transfer_rules::RowAction;

template <class T>
Outcome outcomeOf(const DbResult<T>& result, Outcome success)
{
    // Only success or failure of the database call counts; a value carried by the result is not
    // looked at.
    return result.ok() ? success : Outcome::failed;
}

bool confirmed(const std::optional<int>& answer)
{
    // No answer and 0 both mean no.
    return answer.has_value() && *answer > 0;
}

} // namespace

TransferControl::TransferControl(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

TransferControl::~TransferControl() = default;

TaskDao& TransferControl::dao() const
{
    // Chosen anew on each call. A supplied DAO is not owned and must outlive its use here; the
    // shared database is touched only when none was supplied.
    return services_.dao != nullptr ? *services_.dao : database().dao<TaskDao>();
}

QCoro::Task<std::optional<bool>> TransferControl::ask(QString title, QString message) const
{
    // Calling an empty std::function would throw, hence the test. The question's task is handed to
    // the caller, which awaits it.
    if (services_.confirm) {
        return services_.confirm(std::move(title), std::move(message));
    }
    return DialogUtil::showCommonNormalDialog(std::move(title), std::move(message));
}

TransferControl::Outcome TransferControl::finish(Outcome outcome)
{
    // The outcome is a local value, so returning it after the signal reads no member, even if a
    // slot changed the state of this object.
    Q_EMIT done(outcome);
    return outcome;
}

// The job is taken by value because the coroutine may still be running after the caller's own copy
// is gone.
QCoro::Task<TransferControl::Outcome> TransferControl::press(
    JobDetail job, task_rows::RowKind kind, transfer_rules::RowButton button)
{
    const PageGuard alive {this};
    auto acting = act(std::move(job), kind, button);
    const Outcome outcome = co_await std::move(acting);
    // With the object gone, the outcome still reaches the awaiting caller, but done cannot be
    // emitted.
    if (!alive) {
        co_return outcome;
    }
    co_return finish(outcome);
}

QCoro::Task<TransferControl::Outcome> TransferControl::act(
    JobDetail job, task_rows::RowKind kind, transfer_rules::RowButton button)
{
    const PageGuard alive {this};
    const qint64 id = job.id();
    // The rules map the job's state, the row kind and the button to one action. Cases that only
    // convert a database result after waiting need no guard test, since they use no member by
    // then.
    switch (transfer_rules::actionOf(job, kind, button)) {
    case RowAction::pause: {
        auto pausing = dao().pauseJob(id);
        const auto paused = co_await std::move(pausing);
        co_return outcomeOf(paused, Outcome::paused);
    }
    case RowAction::start: {
        auto starting = dao().startJob(id);
        const auto started = co_await std::move(starting);
        co_return outcomeOf(started, Outcome::started);
    }
    // Differs from a plain start only in telling the DAO to override a duplicate; the caller sees
    // the same outcome.
    case RowAction::startReplacing: {
        auto starting = dao().startJob(id, DuplicateOperation::override);
        const auto started = co_await std::move(starting);
        co_return outcomeOf(started, Outcome::started);
    }
    case RowAction::askThenStop: {
        const auto& t = nas_file_manager::t();
        auto asking = ask(t.task().stopTask(), t.task().confirmStopTask());
        const std::optional<bool> answer = co_await std::move(asking);
        // Tested before the answer is read, because dao() below needs the live object.
        if (!alive) {
            co_return Outcome::nothing;
        }
        // Only an explicit true goes on; a dismissed question (no value) and false both decline.
        if (answer != std::optional<bool>(true)) {
            co_return Outcome::declined;
        }
        auto cancelling = dao().cancelJob(id);
        const auto cancelled = co_await std::move(cancelling);
        co_return outcomeOf(cancelled, Outcome::stopped);
    }
    case RowAction::stop: {
        auto cancelling = dao().cancelJob(id);
        const auto cancelled = co_await std::move(cancelling);
        co_return outcomeOf(cancelled, Outcome::stopped);
    }
    // A whole task and a single entry take the same path, as the row's own id says what is to be
    // deleted.
    case RowAction::deleteTask:
    case RowAction::deleteSubTask: {
        std::vector<qint64> ids {id};
        auto removing = removeAfterQuestion(std::move(ids));
        const Outcome outcome = co_await std::move(removing);
        co_return outcome;
    }
    case RowAction::locate:
        break;
    }
    // Only locate gets here; every other case has already returned.
    co_return showPlace(job);
}

// Wraps bulk the way press wraps act, so done is emitted here and not in the branches.
QCoro::Task<TransferControl::Outcome> TransferControl::runBulk(TaskBulkAction action, TaskSdk::TaskPage tab,
    std::optional<qint64> openedJobId, std::optional<JobDetail> openedJob)
{
    const PageGuard alive {this};
    auto running = bulk(action, std::move(tab), openedJobId, std::move(openedJob));
    const Outcome outcome = co_await std::move(running);
    if (!alive) {
        co_return outcome;
    }
    co_return finish(outcome);
}

QCoro::Task<TransferControl::Outcome> TransferControl::bulk(TaskBulkAction action, TaskSdk::TaskPage tab,
    std::optional<qint64> openedJobId, std::optional<JobDetail> openedJob)
{
    const PageGuard alive {this};
    switch (action) {
    case TaskBulkAction::resumeAll: {
        // An open folder task narrows the command to its own id: with openedJobId 42 only
        // startJob(42) is issued and the tab's actions are ignored. Pausing chooses in the same
        // way.
        auto starting = openedJobId ? dao().startJob(*openedJobId) : dao().startAllJob(tab.actions);
        const auto started = co_await std::move(starting);
        co_return outcomeOf(started, Outcome::started);
    }
    case TaskBulkAction::pauseAll: {
        auto pausing = openedJobId ? dao().pauseJob(*openedJobId) : dao().pauseAllJob(tab.actions);
        const auto paused = co_await std::move(pausing);
        co_return outcomeOf(paused, Outcome::paused);
    }
    case TaskBulkAction::cancelAll: {
        if (openedJobId) {
            // Inside a folder task the folder stops at once.
            auto cancelling = dao().cancelJob(*openedJobId);
            const auto cancelled = co_await std::move(cancelling);
            co_return outcomeOf(cancelled, Outcome::stopped);
        }
        // At the root the command reaches every direction the tab lists, so consent is required
        // first. The tab's statuses play no part in cancelling; only clearing uses them.
        const auto& t = nas_file_manager::t();
        auto asking = ask(t.task().cancelTask(), t.task().confirmCancelAll());
        const std::optional<bool> answer = co_await std::move(asking);
        if (!alive) {
            co_return Outcome::nothing;
        }
        if (answer != std::optional<bool>(true)) {
            co_return Outcome::declined;
        }
        auto cancelling = dao().cancelAllJob(tab.actions);
        const auto cancelled = co_await std::move(cancelling);
        co_return outcomeOf(cancelled, Outcome::stopped);
    }
    case TaskBulkAction::clearAll:
        break;
    }
    // Clearing goes by the row in openedJob, not by openedJobId alone, so a vanished row ends the
    // command before any question is asked.
    if (openedJobId) {
        // A folder task whose row is gone has nothing left to clear.
        if (!openedJob) {
            co_return Outcome::nothing;
        }
        std::vector<qint64> ids {openedJob->id()};
        auto removing = removeAfterQuestion(std::move(ids));
        const Outcome outcome = co_await std::move(removing);
        co_return outcome;
    }
    // At the root the tab's filters select the records. For the finished tab these are cancelled
    // and complete tasks of both directions.
    auto removing = removeAllAfterQuestion(tab.actions, tab.statuses);
    const Outcome outcome = co_await std::move(removing);
    co_return outcome;
}

QCoro::Task<TransferControl::Outcome> TransferControl::deleteTask(JobDetail job)
{
    const PageGuard alive {this};
    std::vector<qint64> ids {job.id()};
    auto removing = removeAfterQuestion(std::move(ids));
    const Outcome outcome = co_await std::move(removing);
    if (!alive) {
        co_return outcome;
    }
    co_return finish(outcome);
}

// Forwards to deleteTask, which already emits done; calling finish here as well would report the
// same removal twice. No guard is needed, since no member is used after the wait.
QCoro::Task<TransferControl::Outcome> TransferControl::deleteSubTask(JobDetail job)
{
    auto removing = deleteTask(std::move(job));
    const Outcome outcome = co_await std::move(removing);
    co_return outcome;
}

QCoro::Task<TransferControl::Outcome> TransferControl::deleteAllTask(
    std::vector<JobAction> actions, std::vector<TaskletStatus> statuses)
{
    const PageGuard alive {this};
    auto removing = removeAllAfterQuestion(std::move(actions), std::move(statuses));
    const Outcome outcome = co_await std::move(removing);
    if (!alive) {
        co_return outcome;
    }
    co_return finish(outcome);
}

QCoro::Task<TransferControl::Outcome> TransferControl::removeAfterQuestion(std::vector<qint64> ids)
{
    // Without a way to ask there is no consent, so nothing is deleted.
    if (!services_.confirmRemoval) {
        co_return Outcome::declined;
    }
    const PageGuard alive {this};
    auto asking = services_.confirmRemoval();
    const std::optional<int> answer = co_await std::move(asking);
    if (!alive) {
        co_return Outcome::nothing;
    }
    if (!confirmed(answer)) {
        co_return Outcome::declined;
    }
    // Reached only with a positive answer and a live object. The ids were fixed before the
    // question, unlike in removeAllAfterQuestion.
    auto deleting = dao().deleteJob(std::move(ids));
    const auto deleted = co_await std::move(deleting);
    co_return outcomeOf(deleted, Outcome::removed);
}

// The filters are held by value, so they survive the question and are still valid when the list is
// read. The steps run in a fixed order: ask, read the matching tasks, then delete them by id.
QCoro::Task<TransferControl::Outcome> TransferControl::removeAllAfterQuestion(
    std::vector<JobAction> actions, std::vector<TaskletStatus> statuses)
{
    if (!services_.confirmRemoval) {
        co_return Outcome::declined;
    }
    const PageGuard alive {this};
    auto asking = services_.confirmRemoval();
    const std::optional<int> answer = co_await std::move(asking);
    if (!alive) {
        co_return Outcome::nothing;
    }
    if (!confirmed(answer)) {
        co_return Outcome::declined;
    }
    // The tasks are read only now, after the question: what finished meanwhile goes too.
    auto reading = dao().getTaskList(std::move(actions), std::move(statuses));
    const auto tasks = co_await std::move(reading);
    // A second wait needs a second test: the object may have gone during the read, and deleting
    // calls dao() again.
    if (!alive) {
        co_return Outcome::nothing;
    }
    if (!tasks.ok()) {
        co_return Outcome::failed;
    }
    // An empty list ends here, so deleteJob is not called without ids and the caller can tell this
    // from a removal.
    if (tasks.value().empty()) {
        co_return Outcome::nothing;
    }
    std::vector<qint64> ids;
    ids.reserve(tasks.value().size());
    for (const JobDetail& task : tasks.value()) {
        ids.push_back(task.id());
    }
    auto deleting = dao().deleteJob(std::move(ids));
    const auto deleted = co_await std::move(deleting);
    co_return outcomeOf(deleted, Outcome::removed);
}

// Needs no waiting, so done is emitted before this returns.
TransferControl::Outcome TransferControl::locate(const JobDetail& job)
{
    return finish(showPlace(job));
}

TransferControl::Outcome TransferControl::showPlace(const JobDetail& job) const
{
    const QString place = transfer_rules::placeOf(job);
    // Uploads lie on the device, so the path goes to the file page. The opener returns nothing, so
    // located means only that it was called; a missing opener gives notLocated without a toast.
    if (job.task.action == JobAction::upload) {
        if (!services_.openDeviceFolder) {
            return Outcome::notLocated;
        }
        services_.openDeviceFolder(place);
        return Outcome::located;
    }
    // The folder must exist at this moment; an empty place or a path to a plain file fails the
    // test.
    const bool exists = !place.isEmpty() && QFileInfo(place).isDir();
    const QUrl folder = QUrl::fromLocalFile(place);
    // The && skips both openers when the folder is missing. Otherwise the supplied opener takes
    // precedence over the desktop, and its result decides whether the toast below appears.
    const bool opened
        = exists && (services_.openLocalFolder ? services_.openLocalFolder(folder) : QDesktopServices::openUrl(folder));
    if (opened) {
        return Outcome::located;
    }
    const QString text = nas_file_manager::t().file().checkLocalFileExists();
    if (services_.toast) {
        services_.toast(text);
    } else {
        showQueuedToast(text);
    }
    return Outcome::notLocated;
}

// A plain lookup that emits no done signal. A failed read gives the same empty result as a missing
// job, so the caller cannot tell them apart.
QCoro::Task<std::optional<JobDetail>> TransferControl::jobById(qint64 id)
{
    auto reading = dao().getJobById(id);
    const auto found = co_await std::move(reading);
    if (!found.ok()) {
        co_return std::nullopt;
    }
    std::optional<JobDetail> job = found.value();
    co_return job;
}
