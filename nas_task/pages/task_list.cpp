#include "nas_task/pages/task_list.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_task/controller/task_row_texts.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/pages/job_locate.h"
#include "nas_task/pages/task_delete_confirm.h"
#include "nas_task/pages/task_page.h"

#include <QPointer>

namespace {

QCoro::Task<> stopAfterConfirmation(qint64 id)
{
    const auto& t = nas_file_manager::t();
    auto asking = DialogUtil::showCommonNormalDialog(t.task().stopTask(), t.task().confirmStopTask());
    const std::optional<bool> answer = co_await std::move(asking);
    if (answer != std::optional<bool>(true)) {
        co_return;
    }
    auto cancelling = database().dao<TaskDao>().cancelJob(id);
    const auto cancelled = co_await std::move(cancelling);
    Q_UNUSED(cancelled)
}

} // namespace

TaskList::TaskList(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, TaskSdk* controller,
    QWidget* parent)
    : JobListWidget(false, parent)
    , actions_(std::move(actions))
    , statuses_(std::move(statuses))
    , controller_(controller)
{
}

QCoro::Task<bool> TaskList::loadPage()
{
    const QPointer<TaskList> alive(this);
    TaskDao& dao = database().dao<TaskDao>();
    const qint64 size = pageSize();
    const qint64 offset = static_cast<qint64>(page() - 1) * size;
    auto reading = dao.getTaskList(actions_, statuses_, size, offset);
    auto rows = co_await std::move(reading);
    if (alive.isNull()) {
        co_return false;
    }
    auto counting = dao.getTaskListCount(actions_, statuses_);
    const auto count = co_await std::move(counting);
    if (alive.isNull()) {
        co_return false;
    }
    auto figuring = dao.getTaskStatus();
    auto figures = co_await std::move(figuring);
    if (alive.isNull()) {
        co_return false;
    }
    if (figures.ok()) {
        figures_ = std::move(figures).value();
        figuresRead_ = true;
    }
    if (!rows.ok() || !count.ok()) {
        setLoading(false);
        co_return false;
    }
    showRows(std::move(rows).value(), count.value());
    setLoading(false);
    co_return true;
}

void TaskList::afterRest()
{
    if (controller_ != nullptr && figuresRead_) {
        controller_->applyBadges(figures_);
    }
}

WatchSubscription TaskList::subscribe()
{
    return database().dao<TaskDao>().watchJob(JobQuery {.actions = actions_, .limit = 1},
        [this](const DbResult<std::vector<JobDetail>>&) { requestLoad(); });
}

void TaskList::onButton(const JobDetail& job, task_row_layout::RowButton button)
{
    TaskDao& dao = database().dao<TaskDao>();
    const TaskletStatus status = job.rStatus();
    switch (button) {
    case task_row_layout::RowButton::startPause:
        if (status == TaskletStatus::waiting || status == TaskletStatus::running) {
            dao.pauseJob(job.id());
        } else {
            dao.startJob(job.id());
        }
        break;
    case task_row_layout::RowButton::remove:
        if (task_rows::isFinished(status)) {
            deleteTask(job);
        } else {
            stopAfterConfirmation(job.id());
        }
        break;
    case task_row_layout::RowButton::locate:
        job_locate::locate(job, this);
        break;
    }
}

void TaskList::onRowPressed(const JobDetail& job)
{
    if (job.isFile()) {
        return;
    }
    if (TaskPage* page = TaskPage::of(this)) {
        page->openFolder(job.id(), statuses_);
    }
}
