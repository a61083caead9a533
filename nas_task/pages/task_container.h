#pragma once

#include <QPointer>
#include <QStackedWidget>

class TaskFileOptSdk;
class TaskSdk;

// The tab bodies at the root of the task page's navigator, one shown at a time: the lists of
// the three transfer tabs and the device operations. Follows TaskSdk's selected tab.
class TaskContainer final : public QStackedWidget {
    Q_OBJECT

public:
    TaskContainer(TaskSdk& controller, TaskFileOptSdk* fileOpt, QWidget* parent = nullptr);

private:
    QPointer<TaskSdk> controller_;
};
