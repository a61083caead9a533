#pragma once

#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class BackupGate;
class UploadManager;

// Compares the backup rows waiting to go with the device: rows whose files are there already are
// cancelled (nothing to send), the others become prepared with their resume offset. Also ends the
// upload session when nothing is being sent, and checks rows left sent without the device's
// word. Runs at every change of the number of waiting or prepared rows and of the signed-in user.
class TaskCheckExecutor final : public Executor {
public:
    // Files above this size resume from the device's partial copy.
    static constexpr qint64 resumeThreshold = 6 * 1024 * 1024;
    // More sent rows than this make the pass ask the device about them.
    static constexpr qint64 sentRecheckLimit = 20;
    static constexpr std::chrono::milliseconds retryDelay {1000};

    // Called after a session ended with confirmations from the device.
    using SessionConfirmed = std::function<void()>;

    TaskCheckExecutor(UploadManager& uploadManager, const BackupGate& gate, SessionConfirmed onConfirmed = {});
    ~TaskCheckExecutor() override;

    // Stops following the database and the user.
    void stop();

    // Nothing when done, false when the device's answer was incomplete (after waiting retryDelay).
    QCoro::Task<std::optional<bool>> checkTasks(std::vector<BackupData> rows);

    // The offset a row resumes from, given the length of the device's copy.
    static qint64 resumeOffset(qint64 size, qint64 deviceLength);

    // How many passes have ended.
    int passesEnded() const { return passesEnded_; }
    // A pass waits retryDelay after an incomplete answer.
    bool isWaitingToRetry() const { return waitingToRetry_; }

protected:
    QCoro::Task<std::optional<bool>> execute() override;

private:
    QCoro::Task<std::optional<bool>> pass();
    QCoro::Task<> endSession();

    UploadManager& uploadManager_;
    const BackupGate& gate_;
    SessionConfirmed onConfirmed_;
    WatchSubscription countWatch_;
    WatchSubscription userWatch_;
    int passesEnded_ = 0;
    bool waitingToRetry_ = false;
    LifeGuard guard_;
};
