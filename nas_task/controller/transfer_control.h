#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/controller/task_bulk_actions.h"
#include "nas_task/controller/task_row_texts.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/controller/transfer_rules.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class TaskDao;

// The user's controls of the transfer queue on the task page: the buttons of a row (start or
// pause, stop, remove, locate, by the rules of transfer_rules), the bulk buttons of a tab or an
// open folder task, and the removal of finished records. It writes the user's columns of the job
// rows only; the transfer services and the lists follow through the database. Questions, the
// file page and the desktop are reached through its services. UI thread only.
class TransferControl final : public QObject {
    Q_OBJECT

public:
    // What a control did.
    enum class Outcome {
        paused,
        started,
        stopped,
        removed,
        declined,   // the user did not confirm
        located,
        notLocated, // the place could not be shown (a toast said so for a local folder)
        nothing,    // nothing to act on
        failed,     // the database refused
    };
    Q_ENUM(Outcome)

    // A yes/no question (title, message); only true is consent.
    using Question = std::function<QCoro::Task<std::optional<bool>>(QString title, QString message)>;
    // The question before records are removed: nothing, 0 (no) or 1 (yes).
    using RemovalQuestion = std::function<QCoro::Task<std::optional<int>>()>;
    // Opens the file page at a device folder.
    using DeviceFolderOpener = std::function<void(const QString& path)>;
    // Opens a local folder; true when the desktop accepted it.
    using LocalFolderOpener = std::function<bool(const QUrl& folder)>;
    using Toast = std::function<void(const QString& text)>;

    struct Services {
        TaskDao* dao = nullptr;              // null: the UI worker's
        Question confirm;                    // empty: the kit's confirmation dialog
        RemovalQuestion confirmRemoval;      // empty: every removal is declined
        DeviceFolderOpener openDeviceFolder; // empty: an upload's place is not shown
        LocalFolderOpener openLocalFolder;   // empty: the desktop's file browser
        Toast toast;                         // empty: the program-wide queued toast
    };

    explicit TransferControl(Services services, QObject* parent = nullptr);
    ~TransferControl() override;

    // A press on `button` of a row of that kind.
    QCoro::Task<Outcome> press(JobDetail job, task_rows::RowKind kind, transfer_rules::RowButton button);

    // A bulk button: on the tab's actions at the root, on the open folder task when one is open
    // (`openedJob` is that task's row, none when it is gone).
    QCoro::Task<Outcome> runBulk(TaskBulkAction action, TaskSdk::TaskPage tab, std::optional<qint64> openedJobId,
        std::optional<JobDetail> openedJob);

    // Removes one task (a folder task with everything in it) after the removal question; only
    // the local records go, the files stay where they are.
    QCoro::Task<Outcome> deleteTask(JobDetail job);
    // Removes one entry of a folder task after the removal question.
    QCoro::Task<Outcome> deleteSubTask(JobDetail job);
    // Removes every task of the signed-in user with those actions whose lowest status is among
    // `statuses`, read after the user confirmed.
    QCoro::Task<Outcome> deleteAllTask(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses);

    // Shows where a finished transfer is: an upload's device folder on the file page, a
    // download's local folder in the desktop's file browser (a toast when that fails).
    Outcome locate(const JobDetail& job);

    // The job with its task, or none (also when the read failed).
    QCoro::Task<std::optional<JobDetail>> jobById(qint64 id);

Q_SIGNALS:
    // Every control above ends with its outcome (unless the control went away meanwhile).
    void done(TransferControl::Outcome outcome);

private:
    TaskDao& dao() const;
    QCoro::Task<std::optional<bool>> ask(QString title, QString message) const;
    QCoro::Task<Outcome> act(JobDetail job, task_rows::RowKind kind, transfer_rules::RowButton button);
    QCoro::Task<Outcome> bulk(TaskBulkAction action, TaskSdk::TaskPage tab, std::optional<qint64> openedJobId,
        std::optional<JobDetail> openedJob);
    QCoro::Task<Outcome> removeAfterQuestion(std::vector<qint64> ids);
    QCoro::Task<Outcome> removeAllAfterQuestion(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses);
    Outcome showPlace(const JobDetail& job) const;
    Outcome finish(Outcome outcome);

    Services services_;
};
