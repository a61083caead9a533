#include "nas_task/pages/sub_task_list.h"

#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_task/controller/task_row_texts.h"
#include "nas_task/pages/job_locate.h"
#include "nas_task/pages/task_delete_confirm.h"

#include <QPointer>

SubTaskList::SubTaskList(qint64 jobId, std::vector<TaskletStatus> statuses, QWidget* parent)
    : JobListWidget(true, parent)
    , jobId_(jobId)
    , statuses_(std::move(statuses))
{
    setLoading(false);
}

QCoro::Task<bool> SubTaskList::loadPage()
{
    const QPointer<SubTaskList> alive(this);
    TaskDao& dao = database().dao<TaskDao>();
    const qint64 size = pageSize();
    const qint64 offset = static_cast<qint64>(page() - 1) * size;
    auto reading = dao.getSubTasksByJobId(jobId_, size, offset, statuses_);
    auto rows = co_await std::move(reading);
    if (alive.isNull()) {
        co_return false;
    }
    auto counting = dao.getSubTasksCountByJobId(jobId_, statuses_);
    const auto count = co_await std::move(counting);
    if (alive.isNull() || !rows.ok() || !count.ok()) {
        co_return false;
    }
    showRows(std::move(rows).value(), count.value());
    co_return true;
}

WatchSubscription SubTaskList::subscribe()
{
    return database().dao<TaskDao>().watchJobById(
        jobId_, [this](const DbResult<std::optional<JobData>>&) { requestLoad(); });
}

void SubTaskList::onButton(const JobDetail& job, task_row_layout::RowButton button)
{
    TaskDao& dao = database().dao<TaskDao>();
    const TaskletStatus status = job.rStatus();
    switch (button) {
    case task_row_layout::RowButton::startPause:
        if (status == TaskletStatus::waiting || status == TaskletStatus::running) {
            dao.pauseJob(job.id());
        } else if (job.error() == TaskError::targetExists) {
            dao.startJob(job.id(), DuplicateOperation::override);
        } else {
            dao.startJob(job.id());
        }
        break;
    case task_row_layout::RowButton::remove:
        if (task_rows::isFinished(status)) {
            deleteSubTask(job);
        } else {
            dao.cancelJob(job.id());
        }
        break;
    case task_row_layout::RowButton::locate:
        job_locate::locate(job, this);
        break;
    }
}

void SubTaskList::onRowPressed(const JobDetail& /*job*/)
{
}
