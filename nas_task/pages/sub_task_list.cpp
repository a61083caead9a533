/*
 * Hands the shared list frame a new model for one job, which it then owns.
 */
#include "nas_task/pages/sub_task_list.h"

SubTaskList::SubTaskList(qint64 jobId, std::vector<TaskletStatus> statuses, QWidget* parent)
    : JobListWidget(new SubTaskListModel(jobId, std::move(statuses)), task_rows::RowKind::subTask, parent)
    , jobId_(jobId)
{
}
