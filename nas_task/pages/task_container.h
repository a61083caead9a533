#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/controller/transfer_rules.h"

#include <QStackedWidget>

#include <vector>

class TaskFileOptSdk;
class TaskSdk;

// The tab bodies at the root of the task page's navigator, one shown at a time: the lists of
// the three transfer tabs and the device operations. Follows TaskSdk's selected tab and passes
// its lists' presses up.
class TaskContainer final : public QStackedWidget {
    Q_OBJECT

public:
    TaskContainer(TaskSdk& controller, TaskFileOptSdk* fileOpt, QWidget* parent = nullptr);

    // A transfer tab whose list has loaded and holds nothing (never the device operations).
    bool isTabKnownEmpty(int index) const;

Q_SIGNALS:
    // A button of a task row was pressed.
    void buttonPressed(const JobDetail& job, transfer_rules::RowButton button);
    // A folder task's row was pressed.
    void folderOpened(qint64 jobId, const std::vector<TaskletStatus>& statuses);
    // A list loaded: isTabKnownEmpty may differ.
    void listsChanged();

private:
    // Read only in its bindings, which end with it.
    TaskSdk* controller_;
};
