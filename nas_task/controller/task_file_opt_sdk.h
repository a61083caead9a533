#pragma once

#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class ControllerRegistry;

// The kind of the device operation the file manager watches in the foreground.
enum class FileOptType { copying, moving, deleted };

// Keeps the list of the device's running file operations (copy, move, delete, unpack) fresh by
// polling the device: every 20 s while it reports none, every 2 s while it reports some, and at
// once when the file manager starts an operation. Also holds the progress of the one operation
// the file manager watches in the foreground, for the copy-progress dialog. One instance beside
// the TaskSdk; the others find it in the controller registry. UI thread only.
class TaskFileOptSdk : public QObject {
    Q_OBJECT

public:
    static constexpr int idleIntervalSeconds = 20;
    static constexpr int busyIntervalSeconds = 2;

    // Whether somebody is signed in; without one the polling stops until startTask().
    using SignedIn = std::function<bool()>;

    // `signedIn` defaults to the user repository's current user; `clock` to the worker's.
    explicit TaskFileOptSdk(SignedIn signedIn = {}, Clock* clock = nullptr, QObject* parent = nullptr);
    ~TaskFileOptSdk() override;

    // Registers one instance in `registry` (or keeps the one already there) and returns it. The
    // home window calls this right after TaskSdk::registerIn.
    static std::shared_ptr<TaskFileOptSdk> registerIn(ControllerRegistry& registry);

    // Called by the registry after registration: the first refresh comes after 20 s.
    void onInit();
    // The device accepted a copy, move or delete: poll every 2 s, starting now.
    void startTask();
    // Cancels the device task and takes it off the list at once (the next poll brings it back
    // when the device still reports it).
    QCoro::Task<> cancelTask(QString taskId);

    // "" for a rate of 0, else the size of rateKilo x 1000 bytes followed by "/s".
    static QString formatBytes(double rateKilo);

    int intervalSeconds() const { return intervalSeconds_; }
    bool isRefreshPending() const;

    // The device's file operations as last polled (entries the device asks to drop left out).
    ObservableList<SdkFormattingInfo> taskList;

    // The foreground operation, written by the file manager and read by the copy-progress dialog.
    ObservableValue<int> progress {0};
    ObservableValue<double> rate {0.0}; // KB per second
    ObservableValue<int> remainingFiles {0};
    FileOptType operationType = FileOptType::copying;
    bool stopWatching = false;

Q_SIGNALS:
    // A reload's answer came: `applied` is false when it failed or was older than one applied.
    void reloaded(bool applied);

private:
    void arm();
    void refreshStep();
    QCoro::Task<> reload();

    SignedIn signedIn_;
    Clock& clock_;
    std::unique_ptr<ClockTimer> refreshTimer_;
    int intervalSeconds_ = idleIntervalSeconds;
    // Reloads are numbered as they start; an answer older than the one last applied is dropped.
    quint64 reloadsStarted_ = 0;
    quint64 lastApplied_ = 0;
};
