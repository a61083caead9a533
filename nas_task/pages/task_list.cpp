/*
 * Joins a task list model to the general job list widget: the model's badge figures go to the
 * badge controller, and a pressed folder row leaves as a signal.
 */
#include "nas_task/pages/task_list.h"

#include "nas_task/controller/task_sdk.h"

namespace {

TaskListModel* modelOf(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, TaskSdk* badges)
{
    auto* model = new TaskListModel(std::move(actions), std::move(statuses));
    if (badges != nullptr) {
        // Each load refreshes the tabs' badges; the connection ends with either side.
        QObject::connect(model, &TaskListModel::badgeFiguresRead, badges, &TaskSdk::applyBadges);
    }
    return model;
}

} // namespace

TaskList::TaskList(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, TaskSdk* badges,
    QWidget* parent)
    : JobListWidget(modelOf(std::move(actions), std::move(statuses), badges), task_rows::RowKind::task, parent)
{
    connect(this, &JobListWidget::rowPressed, this, [this](const JobDetail& job) {
        if (!job.isFile()) {
            // The cast holds because the constructor gives the base class a model made by
            // modelOf(). Rows of single files open nothing.
            const auto& model = static_cast<const TaskListModel&>(this->model());
            Q_EMIT folderOpened(job.id(), model.statuses());
        }
    });
}
