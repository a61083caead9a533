#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/pages/job_list_widget.h"

#include <vector>

// The entries of an opened folder task over a SubTaskListModel, 30 a page; a press on a row
// outside its buttons does nothing.
class SubTaskList final : public JobListWidget {
    Q_OBJECT

public:
    SubTaskList(qint64 jobId, std::vector<TaskletStatus> statuses, QWidget* parent = nullptr);

    qint64 jobId() const { return jobId_; }

private:
    qint64 jobId_;
};
