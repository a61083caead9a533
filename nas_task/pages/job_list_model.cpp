/*
 * Answers the display, tooltip and accessible text roles with the job's name, and other roles with
 * an invalid QVariant.
 */
#include "nas_task/pages/job_list_model.h"

JobListModel::JobListModel(QObject* parent)
    : IdRowModel<JobDetail, qint64>([](const JobDetail& job) { return job.id(); }, parent)
{
}

QVariant JobListModel::roleData(const JobDetail& job, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        return job.name();
    }
    return {};
}
