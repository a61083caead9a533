#pragma once

#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/transfer/task_error.h"

#include <QCoro/QCoroTask>
#include <QFuture>

#include <memory>
#include <optional>
#include <utility>

class NasCancelToken;

// One running download of a file job: checks that the device file still has the job's size
// (from the answer itself for a fresh download, by a HEAD first when a partial file is continued),
// continues the job's own partial file from its length, streams the rest into it and moves it
// into place. Every outcome but a completion ends as row writes (run() never fails): an error
// pause, a pause, or nothing (cancelled by the pause pass, or nobody signed in). A completion is
// the caller's to write, so that it can go with the next job's take in one transaction.
class DownloadTask {
public:
    explicit DownloadTask(JobDetail job);
    DownloadTask(const DownloadTask&) = delete;
    DownloadTask& operator=(const DownloadTask&) = delete;

    const JobDetail& job() const { return job_; }
    qint64 id() const { return job_.id(); }

    // The download with its end write; the job is taken up by the caller as it starts
    // (setClaim). Answers true when the file is in place and the job is to be written
    // complete (TaskDao::completeJob or completeAndClaimJob), which run() leaves to the caller.
    // The task must outlive the run (the service keeps it in its map until the run ends).
    QCoro::Task<bool> run();

    // The answer of the write that takes the job up (TaskDao::claimJob), sent as the download
    // starts and not awaited before it: the file is moved into place, and an error written,
    // only once it has answered true. Without one the job counts as taken up.
    void setClaim(QFuture<bool> claimed) { claimed_ = std::move(claimed); }

    // Stops the download: the request is aborted and nothing more is written to the file.
    void cancel();
    bool isCanceled() const { return canceled_; }

private:
    // What a download ended with, as the row write that follows.
    struct Outcome {
        enum class Kind { complete, error, pause, none };
        Kind kind = Kind::none;
        TaskError error = TaskError::none;
    };

    QCoro::Task<Outcome> transform();
    // The device file's length (HEAD) against the job's size: nothing when they agree, else
    // what the download ends with.
    QCoro::Task<std::optional<Outcome>> lengthRefusal(QString src, std::optional<QString> uname, qint64 size);

    // Whether the claim answered true (at once without one).
    QCoro::Task<bool> isClaimed();

    JobDetail job_;
    std::optional<QFuture<bool>> claimed_;
    bool canceled_ = false;
    std::shared_ptr<NasCancelToken> cancelToken_;
};
