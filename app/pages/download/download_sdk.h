#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/download/aria2_task.h"
#include "app/pages/download/download_task_models.h"
#include "app/pages/download/m3u8_task.h"
#include "nas_core/state/observable_value.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class ClockTimer;
class StrategyModel;
class UserRepository;
template <class T>
class Completer;

// The controller of the offline downloads the device runs: the three aria2 lists and their
// counters, kept fresh by one 3-s poll for the whole program; the two m3u8 merge lists, kept
// fresh by one chain of requests 2 s apart; adding links, magnets and torrents; the commands on
// tasks; and the deletions the delete dialogs confirm, with the files below the download folder
// when asked. The offline-download page makes and registers it; the lists and dialogs it holds
// are handed it. Every message goes through its services. UI thread only.
class DownloadSdk final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pollInterval {3000};
    static constexpr std::chrono::milliseconds m3u8Pause {2000};
    static constexpr std::chrono::milliseconds createdToastTime {5000};
    static constexpr std::chrono::milliseconds toastTime {1500};
    // The page size the list request asks for; a longer answer is cut there.
    static constexpr std::size_t listLimit = 9999;
    // Longest device message shown in a toast.
    static constexpr qsizetype messageLength = 200;

    using Toast = std::function<void(const QString& text, std::chrono::milliseconds time)>;
    // A notice with one button (the disk-full warning); one shows at a time.
    using Notice = std::function<void(const QString& title, const QString& content)>;
    // A yes/no question; only true is consent.
    using Confirm = std::function<QCoro::Task<std::optional<bool>>(QString title, QString content)>;
    // The blocking "Deleting..." box: a text shows it, none hides it.
    using Loading = std::function<void(std::optional<QString> text)>;
    // The device's own addresses, which no link may name.
    using DeviceHosts = std::function<QStringList()>;

    struct Services {
        std::shared_ptr<UserRepository> users;   // null: nobody is signed in
        std::shared_ptr<StrategyModel> strategy; // null: the sniffed downloads count as on
        Clock* clock = nullptr;                  // null: the worker's
        Toast toast;                             // empty: the program-wide queued toast
        Notice notice;                           // empty: the application's notice dialog
        Confirm confirm;                         // empty: the application's confirmation
        Loading loading;                         // empty: the kit's loading box
        DeviceHosts deviceHosts;                 // empty: from the user record and the server manager
    };
    // The started device library's repository and switches, the worker's clock and the real
    // dialogs and toasts.
    static Services defaultServices();

    // What a deletion did.
    enum class DeleteOutcome {
        deleted,         // the task, and its files when asked
        filesKept,       // the task; its files lie outside the download folder and stayed
        filesNotRemoved, // the task; the device refused to remove its files
        refused,         // the device refused to delete the task
    };
    Q_ENUM(DeleteOutcome)

    // What adding tasks did.
    enum class SubmitOutcome {
        sent,     // every link or the torrent went to the device and was taken
        partly,   // some went; others were refused here or by the device
        nothing,  // nothing could be sent (empty, refused, unreadable)
        refused,  // the device refused everything sent
        declined, // the device had the task already and the user did not repeat it
    };
    Q_ENUM(SubmitOutcome)

    explicit DownloadSdk(Services services, QObject* parent = nullptr);
    ~DownloadSdk() override;

    // The close hook: stops both polls. The destructor runs it.
    void onClose();

    // The signed-in user's device user id, "" while nobody is signed in.
    QString uname() const;
    bool isSniffDownEnable() const;
    const std::shared_ptr<StrategyModel>& strategy() const { return services_.strategy; }
    Clock& clock() const { return clock_; }

    // ---- aria2 lists ------------------------------------------------------------------------
    // `type` of the next list request: "active", "waiting" or "stopped".
    QString listType = QStringLiteral("active");
    Aria2TaskModel downloadingList;
    Aria2TaskModel waitingList;
    Aria2TaskModel completedList;
    ObservableValue<qint64> activeCount {0};
    ObservableValue<qint64> waitingCount {0};
    ObservableValue<qint64> stoppedCount {0};
    // The aria2 delete dialog's box, inverted: true while it is clear (the files stay).
    ObservableValue<bool> deleteNas {true};

    // Refreshes the three lists and the counters once.
    QCoro::Task<> getAri2List();
    // Starts the 3-s poll (there is one for the whole program: it moves to this controller).
    void loopAria2List();
    // Stops the poll, whichever controller runs it.
    void stopTimer();
    bool isPolling() const;
    // List requests on their way.
    int listRequestsRunning() const { return listRequests_; }

    // ---- aria2 commands ---------------------------------------------------------------------
    // The text of the link dialog: every line is a link; the valid ones are sent.
    QCoro::Task<SubmitOutcome> submitLink(QString text);
    // A torrent file picked by the user, read off the UI thread and sent when it is one.
    QCoro::Task<SubmitOutcome> submitTorrent(QString localPath);
    // True when the device took the command; a refusal is shown.
    QCoro::Task<bool> pause(QString gid);
    QCoro::Task<bool> unpause(QString gid);
    QCoro::Task<bool> retry(QString gid);
    QCoro::Task<bool> pauseAll();
    QCoro::Task<bool> unpauseAll();

    // The deletions of the delete dialog, given its `deleteNas` as `keepFiles`: false removes the
    // task's files as well.
    QCoro::Task<DeleteOutcome> deleteAria2Task(QString gid, Aria2Task task, bool keepFiles);
    QCoro::Task<DeleteOutcome> deleteCompletedAria2Task(QString gid, Aria2Task task, bool keepFiles);
    // `tasks`: the completed list when the user confirmed.
    QCoro::Task<DeleteOutcome> deleteCompletedAria2Tasks(std::vector<Aria2Task> tasks, bool keepFiles);

    // The device folder (relative to the user's home) to open for a finished task; none, after a
    // toast, for a failed one, and none for one without files.
    std::optional<QString> folderToOpen(const Aria2Task& task) const;

    // ---- m3u8 lists -------------------------------------------------------------------------
    M3u8TaskModel m3u8ActiveList;
    M3u8TaskModel m3u8CompletedList;

    // The chain repeats while this is on; turning it off ends it at its next pause.
    bool m3u8Polling() const { return m3u8Polling_; }
    void setM3u8Polling(bool polling);
    bool isM3u8Requesting() const { return m3u8Requesting_; }
    bool isM3u8Pausing() const;
    // Refreshes both lists now, in the one chain: joins a request on its way, or cuts the
    // chain's pause short. Completes when that answer is in (or failed).
    QCoro::Task<> getM3u8List();

    // ---- m3u8 commands ----------------------------------------------------------------------
    // "start", "stop" or "close" on one task; true when the service carried it out.
    QCoro::Task<bool> setM3u8Status(QString action, M3u8Task task);
    // Closes a task in progress (its partial file is the service's matter).
    QCoro::Task<bool> closeM3u8Task(M3u8Task task);
    // Closes a finished task and, with `deleteFile`, removes its file below the download folder.
    QCoro::Task<DeleteOutcome> deleteM3u8Task(M3u8Task task, bool deleteFile);
    // Clears every task of one list after the user confirms (tab 0 in progress, 1 finished);
    // true when every clear was carried out.
    QCoro::Task<bool> clearM3u8(int tab);
    // The device folder to open for a finished task.
    static QString m3u8FolderOf(const M3u8Task& task);

Q_SIGNALS:
    // A list answer came: `applied` is false when it failed or a newer one was applied.
    void aria2Refreshed(bool applied);
    // The poll stopped (by any of its stops).
    void pollStopped();
    // An m3u8 answer came: `applied` is false when it failed.
    void m3u8Refreshed(bool applied);

private:
    void toast(const QString& text, std::chrono::milliseconds time = toastTime) const;
    void notice(const QString& title, const QString& content) const;
    QCoro::Task<std::optional<bool>> confirm(QString title, QString content) const;
    void loading(std::optional<QString> text) const;
    QStringList deviceHosts() const;
    bool isDiskFull() const;
    void showDiskFull() const;
    void tick();
    void showDeviceMessage(const QString& message) const;

    QCoro::Task<SubmitOutcome> sendPikpak(std::optional<QString> dlink, std::optional<QString> torrentsBase64,
        bool normaliseFirstFailure);
    QCoro::Task<DeleteOutcome> removeFilesOf(std::vector<Aria2Task> tasks, bool keepFiles);
    void reportDelete(DeleteOutcome outcome) const;

    void startM3u8Request();
    QCoro::Task<> requestM3u8();
    void pauseEnded();

    Services services_;
    Clock& clock_;
    std::unique_ptr<ClockTimer> pollTimer_;
    int listRequests_ = 0;
    quint64 listSequence_ = 0;
    quint64 appliedSequence_ = 0;

    bool m3u8Polling_ = false;
    bool m3u8Requesting_ = false;
    std::unique_ptr<ClockTimer> m3u8PauseTimer_;
    std::unique_ptr<Completer<bool>> m3u8Round_;
};
