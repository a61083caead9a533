#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/pages/job_list_widget.h"

#include <vector>

class TaskSdk;

// The list of one transfer tab over a TaskListModel: the signed-in user's tasks of the tab, one
// row per task, 30 a page, the tabs' badges refreshed by each load. A press on a folder task's
// row asks for that folder to be opened.
class TaskList final : public JobListWidget {
    Q_OBJECT

public:
    TaskList(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, TaskSdk* badges,
        QWidget* parent = nullptr);

Q_SIGNALS:
    // Open the entries of this folder task, with the tab's statuses.
    void folderOpened(qint64 jobId, const std::vector<TaskletStatus>& statuses);
};
