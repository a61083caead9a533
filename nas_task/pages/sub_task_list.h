#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/pages/job_list_widget.h"

// The entries of an opened folder task at every depth whose own status is one of `statuses`
// (all when empty), 30 a page. Follows the folder's own row, into which the transfer services
// add their files' progress.
class SubTaskList final : public JobListWidget {
    Q_OBJECT

public:
    SubTaskList(qint64 jobId, std::vector<TaskletStatus> statuses, QWidget* parent = nullptr);

    qint64 jobId() const { return jobId_; }

protected:
    QCoro::Task<bool> loadPage() override;
    WatchSubscription subscribe() override;
    void onButton(const JobDetail& job, task_row_layout::RowButton button) override;
    void onRowPressed(const JobDetail& job) override;

private:
    qint64 jobId_;
    std::vector<TaskletStatus> statuses_;
};
