#pragma once

#include <QString>

#include <vector>

// The buttons at the right end of the task page's location line, per tab.
enum class TaskBulkAction { resumeAll, pauseAll, cancelAll, clearAll };

struct TaskBulkButton {
    TaskBulkAction action;
    QString icon;     // 20 x 20
    QString labelKey; // key path in the main text table

    bool operator==(const TaskBulkButton&) const = default;
};

// Upload and download: resume, pause and cancel all; finished: clear all; file handling: none.
std::vector<TaskBulkButton> taskBulkButtons(int tabIndex);
