#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/pages/job_list_widget.h"

#include <QPointer>

class TaskSdk;

// The list of one transfer tab: the signed-in user's tasks of the tab's actions whose lowest
// status is one of the tab's statuses, one row per task, newest first, 30 a page. Each load
// also refreshes the tabs' badges.
class TaskList final : public JobListWidget {
    Q_OBJECT

public:
    TaskList(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, TaskSdk* controller,
        QWidget* parent = nullptr);

protected:
    QCoro::Task<bool> loadPage() override;
    WatchSubscription subscribe() override;
    void onButton(const JobDetail& job, task_row_layout::RowButton button) override;
    void onRowPressed(const JobDetail& job) override;
    void afterRest() override;

private:
    std::vector<JobAction> actions_;
    std::vector<TaskletStatus> statuses_;
    QPointer<TaskSdk> controller_;
    std::vector<TaskTotalStatus> figures_;
    bool figuresRead_ = false;
};
