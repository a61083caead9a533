#pragma once

#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/util/cancelable.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QMetaObject>
#include <QtGlobal>

#include <exception>
#include <optional>

class BackupGate;
class UploadManager;

// Uploads the prepared backup rows, one at a time, over the backup's own upload session. When
// backup stops being allowed (connectivity, sign-out, switched off), the upload in progress is
// cancelled and its row goes back to waiting, without an error.
class UploadExecutor final : public Executor {
public:
    UploadExecutor(UploadManager& uploadManager, const BackupGate& gate);
    ~UploadExecutor() override;

    // Stops following the database, the user and the connectivity.
    void stop();

protected:
    QCoro::Task<std::optional<bool>> execute() override;

private:
    // Cancels the upload in progress when backup is not allowed now.
    QCoro::Task<> stopWhenDisallowed();
    // Writes what the failure of row `id`'s upload means for the row; true when the row was
    // handed back to waiting.
    QCoro::Task<bool> recordFailure(qint64 id, std::exception_ptr failure, bool stoppedByGate);

    UploadManager& uploadManager_;
    const BackupGate& gate_;
    std::optional<Cancelable<void>> current_;
    bool stoppedByGate_ = false;
    WatchSubscription preparedWatch_;
    WatchSubscription userWatch_;
    QMetaObject::Connection connectivity_;
    LifeGuard guard_;
};
