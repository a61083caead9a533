#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/dialog/dialog_parts.h"
#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

// The question before finished transfer records are removed: a title with a close icon, and
// "Cancel" and "OK". Closes with nothing (close icon), 0 (Cancel) or 1 (OK).
class TaskDeleteConfirm : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("TaskDeleteConfirm");

    explicit TaskDeleteConfirm(std::function<void(std::optional<int>)> close, QWidget* parent = nullptr);

    // Shows the dialog on the installed overlay (one at a time) and gives its answer; nothing
    // when there is no overlay.
    static QCoro::Task<std::optional<int>> ask();
};

// Removes one task (for a folder task everything in it) after the user confirmed; only the
// local records go, the files stay where they are.
QCoro::Task<> deleteTask(JobDetail job);
// Removes one entry of a folder task after the user confirmed.
QCoro::Task<> deleteSubTask(JobDetail job);
// Removes every task of the signed-in user with those actions whose lowest status is among
// `statuses`, read after the user confirmed.
QCoro::Task<> deleteAllTask(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses);
