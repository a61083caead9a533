#pragma once

#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/download/service/transfer_service_isolate.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/download/upload/retry_book.h"
#include "nas_sdk/util/activity_counter.h"
#include "nas_sdk/util/cancelable.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/executor/executor.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <vector>

// The upload service on its worker "UploadServiceIsolate": takes the signed-in user's waiting
// upload file jobs, checks their destinations on the device, applies each job's duplicate rule
// and resume offset, and sends the prepared ones one at a time over its upload stream. A job
// completes when the device confirms it on the stream. Three passes, each single-flight and
// run by changes of the rows: check (waiting jobs), upload (prepared jobs) and pause (stops an
// upload whose job was paused, cancelled or completed). A check's outcome is written only to a
// job that is still waiting: an earlier check's prepare is written in a batch, so a later check
// can read the job waiting while it is being sent, and its answer then comes too late.
class UploadServiceIsolate final : public TransferServiceIsolate {
public:
    explicit UploadServiceIsolate(const WorkerSendPort& port);
    ~UploadServiceIsolate() override;

protected:
    void onReady() override;
    void onUserChanged(bool signedIn) override;
    void onUploadMessage(const UploadStreamMessage& message) override;

private:
    QCoro::Task<std::optional<bool>> checkPass();
    QCoro::Task<std::optional<bool>> uploadPass();
    QCoro::Task<> pausePass();
    // What the check of one job found: whether the pass goes on (false: nobody signed in), and
    // the resume offset when the job is to be prepared.
    struct Prepared {
        bool goOn = true;
        std::optional<qint64> offset;
    };
    // Checks one job whose destination is free (or is to be replaced); the failures it finds are
    // written here, the preparations by the pass, all in one write.
    QCoro::Task<Prepared> checkSubTaskToRunning(JobDetail job);
    // Sends `jobs` (prepared) in order until one has to wait or fails; `sent` gets the ids that
    // went (the failed one too). Both stay with the caller until the task ends.
    QCoro::Task<> sendPrepared(const std::vector<JobDetail>& jobs, std::vector<qint64>& sent);
    QCoro::Task<> writeUploadFailure(qint64 id, std::exception_ptr error);
    void runCheckAfter(std::chrono::milliseconds delay);
    // Runs the check pass when the earliest job waiting for a retry is due.
    void scheduleRetries();
    // The session ended: every upload it did not confirm waits for another try, or pauses with
    // networkError when it has had its tries (none counts while nobody is signed in).
    QCoro::Task<> settleUnconfirmed();

    TransferTuning tuning_;
    Clock& clock_;
    std::map<qint64, Cancelable<void>> uploads_;
    std::unique_ptr<Executor> checkTaskExecutor_;
    std::unique_ptr<Executor> uploadExecutor_;
    std::unique_ptr<Executor> pauseExecutor_;
    std::vector<WatchSubscription> watches_;
    std::unique_ptr<ClockTimer> retryTimer_;
    RetryBook lengthRetries_;
    // Uploads sent on the current stream session and not yet confirmed, and how often each was
    // sent in sessions that ended without its confirmation.
    std::set<qint64> unconfirmed_;
    RetryBook sendRetries_;
    bool signedIn_ = false;
    // The passes in flight, and whether the service is ending (no new pass starts then).
    ActivityCounter activity_;
    bool stopping_ = false;
    LifeGuard guard_;
};
