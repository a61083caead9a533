/*
 * Loads pages of jobs from the database into keyed rows, one load at a time. A request goes
 * through requestLoad to runLoad, which awaits the subclass's loadPage and then starts a
 * one-second rest; rested ends the cycle and starts another if a request came meanwhile. The
 * running flag covers both load and rest, which is what limits the reload rate. A generation
 * number ties each load and rest to the active period it began in, so leftovers of an earlier
 * period cannot touch the flags of a later one.
 */
#include "nas_task/controller/job_list_model.h"

#include "nas_core/state/page_guard.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <algorithm>
#include <chrono>
#include <utility>

JobListModel::JobListModel(TaskDao* dao, Clock* clock, QObject* parent)
    : IdRowModel<JobDetail, qint64>([](const JobDetail& job) { return job.id(); }, parent)
    , dao_(dao)
    , clock_(clock != nullptr ? *clock : WorkerContext::current().clock())
{
}

JobListModel::~JobListModel() = default;

TaskDao& JobListModel::dao() const
{
    return dao_ != nullptr ? *dao_ : database().dao<TaskDao>();
}

QVariant JobListModel::roleData(const JobDetail& job, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        return job.name();
    }
    return {};
}

void JobListModel::setPage(int page)
{
    // A page chosen during a load or rest is picked up by the follow-up load, since loadPage reads
    // the page number when it starts.
    page_ = std::max(page, 1);
    requestLoad();
}

void JobListModel::requestLoad()
{
    if (running_) {
        rerun_ = true;
        return;
    }
    running_ = true;
    runLoad(generation_);
}

void JobListModel::setActive(bool active)
{
    if (active) {
        if (!watch_.isActive()) {
            watch_ = subscribe();
        }
        return;
    }
    watch_.cancel();
    rest_.reset();
    // A load under way cannot be called back, so it is outdated by number; clearing the flags lets
    // a new load start without waiting for it.
    ++generation_;
    running_ = false;
    rerun_ = false;
}

QCoro::Task<> JobListModel::runLoad(quint64 generation)
{
    const PageGuard alive {this};
    ++loads_;
    auto loading = loadPage();
    co_await std::move(loading);
    // The guard is tested first because the model may have been destroyed during the await, and
    // reading generation_ would then touch freed memory.
    if (!alive || generation != generation_) {
        co_return;
    }
    rest_ = clock_.singleShot(std::chrono::seconds(1), [this, generation] { rested(generation); });
}

void JobListModel::rested(quint64 generation)
{
    if (generation != generation_) {
        return;
    }
    // Runs while running_ is still set, so a request made by a slot called from here is only
    // noted, and the check below picks it up.
    afterRest();
    running_ = false;
    if (rerun_) {
        rerun_ = false;
        requestLoad();
    }
}

void JobListModel::showRows(std::vector<JobDetail> rows, long long total)
{
    // Set before the rows change, so a slot reacting to the row signals already reads the new
    // total.
    total_ = total;
    setRows(std::move(rows));
    Q_EMIT stateChanged();
}

void JobListModel::setLoading(bool loading)
{
    if (loading_ == loading) {
        return;
    }
    loading_ = loading;
    Q_EMIT stateChanged();
}

TaskListModel::TaskListModel(
    std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, TaskDao* dao, Clock* clock, QObject* parent)
    : JobListModel(dao, clock, parent)
    , actions_(std::move(actions))
    , statuses_(std::move(statuses))
{
}

QCoro::Task<bool> TaskListModel::loadPage()
{
    const PageGuard alive {this};
    const qint64 size = pageSize();
    // Pages count from 1: page 3 with 30 rows a page starts at offset 60.
    const qint64 offset = static_cast<qint64>(page() - 1) * size;
    auto reading = dao().getTaskPage(actions_, statuses_, size, offset);
    auto read = co_await std::move(reading);
    if (!alive) {
        co_return false;
    }
    if (!read.ok()) {
        setLoading(false);
        co_return false;
    }
    TaskListPage result = std::move(read).value();
    figures_ = std::move(result.figures);
    figuresRead_ = true;
    // Rows go in before the loading flag drops, so no listener sees a finished first load with its
    // rows still absent.
    showRows(std::move(result.rows), result.total);
    setLoading(false);
    co_return true;
}

void TaskListModel::afterRest()
{
    if (figuresRead_) {
        Q_EMIT badgeFiguresRead(figures_);
    }
}

WatchSubscription TaskListModel::subscribe()
{
    // The watched result itself is ignored and serves only as a signal to reload, so one row is
    // enough.
    return dao().watchJob(JobQuery {.actions = actions_, .limit = 1},
        [this](const DbResult<std::vector<JobDetail>>&) { requestLoad(); });
}

SubTaskListModel::SubTaskListModel(
    qint64 jobId, std::vector<TaskletStatus> statuses, TaskDao* dao, Clock* clock, QObject* parent)
    : JobListModel(dao, clock, parent)
    , jobId_(jobId)
    , statuses_(std::move(statuses))
{
    setLoading(false);
}

QCoro::Task<bool> SubTaskListModel::loadPage()
{
    const PageGuard alive {this};
    const qint64 size = pageSize();
    const qint64 offset = static_cast<qint64>(page() - 1) * size;
    auto reading = dao().getSubTasksByJobId(jobId_, size, offset, statuses_);
    auto rows = co_await std::move(reading);
    if (!alive) {
        co_return false;
    }
    auto counting = dao().getSubTasksCountByJobId(jobId_, statuses_);
    const auto count = co_await std::move(counting);
    // Rows and count come from two reads and are shown only if both succeed; otherwise the
    // previous rows and total stay together.
    if (!alive || !rows.ok() || !count.ok()) {
        co_return false;
    }
    showRows(std::move(rows).value(), count.value());
    co_return true;
}

WatchSubscription SubTaskListModel::subscribe()
{
    return dao().watchJobById(jobId_, [this](const DbResult<std::optional<JobData>>&) { requestLoad(); });
}
