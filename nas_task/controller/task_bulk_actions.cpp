/*
 * Chooses the bulk buttons for a tab index, returning label keys rather than finished texts; an
 * index without buttons gives an empty list.
 */
#include "nas_task/controller/task_bulk_actions.h"

#include "nas_task/controller/task_sdk.h"

std::vector<TaskBulkButton> taskBulkButtons(int tabIndex)
{
    switch (tabIndex) {
    case TaskSdk::uploadTab:
    case TaskSdk::downloadTab:
        return {{TaskBulkAction::resumeAll, QStringLiteral("task/start_all"), QStringLiteral("task.allStarted")},
            {TaskBulkAction::pauseAll, QStringLiteral("task/stop_all"), QStringLiteral("task.pauseAll")},
            {TaskBulkAction::cancelAll, QStringLiteral("task/cancel_all"), QStringLiteral("task.cancelAll")}};
    case TaskSdk::finishedTab:
        // Shares its icon with cancelAll; the action and label key tell them apart.
        return {{TaskBulkAction::clearAll, QStringLiteral("task/cancel_all"), QStringLiteral("task.clearAll")}};
    default:
        return {};
    }
}
