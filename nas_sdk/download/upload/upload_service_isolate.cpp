/*
 * Moves upload jobs from waiting to prepared to sent, with the database rows as the hand-over
 * between the passes. checkPass closes an idle stream session, settles what it left unconfirmed,
 * then prepares waiting jobs; uploadPass sends the prepared ones through sendPrepared; pausePass
 * cancels uploads whose rows say so. Confirmations arrive apart from the sending, in
 * onUploadMessage or from closing the session, and unconfirmed_ links the two. A pass can be
 * suspended while the service is destroyed, so the guard ticket has to be tested after a co_await
 * before members are used again.
 */
#include "nas_sdk/download/upload/upload_service_isolate.h"

#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/download/activity_drain.h"
#include "nas_sdk/database/job_direction_notice.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/download/service/upload.h"
#include "nas_sdk/download/upload/upload_resume.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/transfer/task_exception.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/executor/error_text.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// The most prepared jobs one upload run sends: their sent state is one commit whose rows are
// still looked up for their direction, so that the download services are not woken by it.
constexpr qint64 uploadBatch = static_cast<qint64>(JobDirectionNotice::rowLimit);

// The destinations one existence question holds, and the questions one check run asks at once.
constexpr qint64 checkPageSize = 100;
// Together with checkPageSize this bounds one check run at 100 * 4 = 400 waiting jobs.
constexpr qint64 checkPages = 4;

const JobQuery uploadFiles(std::vector<TaskletStatus> statuses, qint64 limit = 1)
{
    return JobQuery {.actions = {JobAction::upload}, .isFile = true, .statuses = std::move(statuses), .limit = limit};
}

// Whether a check's outcome reached its job: a job that moved on since the check read it (an
// earlier check prepared it, and it may be sent or finished by now) keeps its state.
bool isWritten(const DbResult<qint64>& written, qint64 id)
{
    // A failed write and a write that matched no row both give false, but only the first is logged
    // as an error: zero rows is the expected result of a check that came too late.
    if (!written) {
        Log::e(QStringLiteral("upload %1: the check's outcome was not written: ").arg(id) + written.error().toString());
        return false;
    }
    if (written.value() == 0) {
        Log::i(QStringLiteral("upload %1: moved on before its check's answer; the answer is dropped").arg(id));
        return false;
    }
    return true;
}

} // namespace

// Both retry books are built from tuning_, which therefore has to stay declared before them in the
// class: members are initialized in declaration order, whatever the order of this list.
UploadServiceIsolate::UploadServiceIsolate(const WorkerSendPort& port)
    : TransferServiceIsolate(port, Reset::uploadJobs, true)
    , tuning_(TransferTuning::current())
    , clock_(WorkerContext::current().clock())
    , lengthRetries_(tuning_.lengthRetryFirst, tuning_.lengthRetryMax, tuning_.lengthTries)
    , sendRetries_(tuning_.uploadRetryFirst, tuning_.uploadRetryMax, tuning_.uploadTries)
{
    if (tuning_.uploadStreamOrigin) {
        uploadManager()->onServerAddress(*tuning_.uploadStreamOrigin);
    }
    checkTaskExecutor_ = std::make_unique<Executor>([this] { return checkPass(); });
    uploadExecutor_ = std::make_unique<Executor>([this] { return uploadPass(); });
    pauseExecutor_ = std::make_unique<Executor>(Executor::VoidJob([this] { return pausePass(); }));
    retryTimer_ = clock_.createTimer();
    retryTimer_->setCallback([this] { checkTaskExecutor_->run(); });
}

// The order matters: first nothing new may start (the flag, the watches, the timer), then whatever
// a running pass may be waiting for is ended (the uploads, the socket), and only then are the
// passes given up to drainLimit to finish. Draining first would mean waiting for uploads that
// nobody had stopped.
UploadServiceIsolate::~UploadServiceIsolate()
{
    stopping_ = true;
    watches_.clear();
    retryTimer_->stop();
    for (const auto& [id, upload] : uploads_) {
        upload.cancel();
    }
    if (const std::shared_ptr<NasSocket>& socket = uploadManager()->socket()) {
        socket->destroy();
    }
    if (!drainActivity(activity_, drainLimit)) {
        Log::i(serviceName() + QStringLiteral(": a pass still running at the end of its worker"));
    }
}

void UploadServiceIsolate::onReady()
{
    // The three passes follow the same commits (the upload jobs, the tasks, the user), whatever
    // a read finds: one watch wakes all of them, so that each commit costs one read, not three.
    TaskDao& tasks = database().dao<TaskDao>();
    // The callback ignores the rows it gets, so the query keeps its default limit of 1; each pass
    // reads what it needs itself.
    watches_.push_back(tasks.watchJob(
        uploadFiles({TaskletStatus::pause, TaskletStatus::cancel, TaskletStatus::waiting, TaskletStatus::prepared}),
        [this](const DbResult<std::vector<JobDetail>>&) {
            pauseExecutor_->run();
            checkTaskExecutor_->run();
            uploadExecutor_->run();
        }));
}

void UploadServiceIsolate::onUserChanged(bool signedIn)
{
    // Set before the passes are run, as the check reads it: signed out, it neither asks for device
    // lengths nor counts unconfirmed uploads as failed tries.
    signedIn_ = signedIn;
    checkTaskExecutor_->run();
    uploadExecutor_->run();
}

void UploadServiceIsolate::onUploadMessage(const UploadStreamMessage& message)
{
    TaskDao& tasks = database().dao<TaskDao>();
    if (const auto* confirmed = std::get_if<CompleteSubTasksMessage>(&message)) {
        for (const qint64 id : confirmed->ids) {
            // The id leaves both records along with its completion; left in unconfirmed_, a
            // finished upload would be counted as a failed try when the session closes.
            unconfirmed_.erase(id);
            sendRetries_.forget(id);
        }
        tasks.completeJobs(confirmed->ids);
    } else if (std::holds_alternative<DiskWriteDisableMessage>(message)) {
        // Every upload job gets the disk error below, so none of the sent ones may be settled as a
        // lost confirmation afterwards.
        unconfirmed_.clear();
        tasks.errorAllJobs(TaskError::diskNoSpaceError);
    } else if (const auto* tooLong = std::get_if<FileNameTooLongMessage>(&message)) {
        unconfirmed_.erase(tooLong->uniq);
        sendRetries_.forget(tooLong->uniq);
        tasks.errorJob(tooLong->uniq, TaskError::fileNameTooLongError);
    }
}

// A wait already running stands: the new delay is dropped, whether it is shorter or longer, and
// the check pass started by the timer looks at all due jobs, not just the one the timer was set
// for.
void UploadServiceIsolate::runCheckAfter(std::chrono::milliseconds delay)
{
    if (!retryTimer_->isActive()) {
        retryTimer_->start(delay, false);
    }
}

void UploadServiceIsolate::scheduleRetries()
{
    // The earlier of the two books' times wins. With a length retry due at 7000, a send retry due
    // at 5000 and the clock at 4200, the check runs in 800 ms; a time already past gives 0, never
    // a negative delay.
    std::optional<qint64> due = lengthRetries_.nextDueMs();
    if (const std::optional<qint64> send = sendRetries_.nextDueMs(); send && (!due || *send < *due)) {
        due = send;
    }
    if (due) {
        runCheckAfter(std::chrono::milliseconds(std::max<qint64>(*due - clock_.nowMs(), 0)));
    }
}

QCoro::Task<> UploadServiceIsolate::settleUnconfirmed()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Taken out in one step before the first co_await, so that an upload sent while this loop is
    // suspended lands in the fresh set and is not charged with the end of the old session.
    const std::set<qint64> ended = std::exchange(unconfirmed_, {});
    if (!signedIn_) {
        // Nobody to send for: the session could not have come through, and it is no try.
        co_return;
    }
    for (const qint64 id : ended) {
        // With the default tuning an upload waits 2000, 4000, 8000 and 16000 ms after its first
        // four lost sessions, and the fifth returns none, which pauses it below. The row is not
        // touched while tries remain; checkPass holds the job back by asking isDue.
        const std::optional<std::chrono::milliseconds> delay = sendRetries_.failed(id, clock_.nowMs());
        if (delay) {
            Log::e(QStringLiteral("upload %1: the session ended without its confirmation; sent again in %2 ms").arg(id).arg(delay->count()));
            continue;
        }
        Log::e(QStringLiteral("upload %1: no confirmation after %2 sessions, giving up").arg(id).arg(tuning_.uploadTries));
        auto pausing = database().dao<TaskDao>().errorJob(id, TaskError::networkError);
        co_await std::move(pausing);
        if (!alive) {
            co_return;
        }
    }
}

// The result tells the executor whether the pass is done: true ends it, false has it run again at
// once. Only the last line can give false.
QCoro::Task<std::optional<bool>> UploadServiceIsolate::checkPass()
{
    if (stopping_) {
        co_return true;
    }
    // The activity ticket is what the destructor's drain waits for, so it has to live as long as
    // the pass does.
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    TaskDao& tasks = database().dao<TaskDao>();

    auto findBusy = tasks.getJob(JobAction::upload, true, {TaskletStatus::prepared, TaskletStatus::running});
    const auto busy = co_await std::move(findBusy);
    if (!alive) {
        co_return true;
    }
    // The session is closed only when the read succeeded and found no prepared or running upload;
    // a failed read says nothing about idleness and leaves the stream open.
    if (busy.ok() && !busy.value().has_value()) {
        Log::i(QStringLiteral("上传结束"));
        auto closing = uploadManager()->close();
        const std::vector<qint64> ids = co_await std::move(closing);
        if (!alive) {
            co_return true;
        }
        if (!ids.empty()) {
            for (const qint64 id : ids) {
                // The ids handed back by close() count as confirmed, so they have to leave both
                // records before settleUnconfirmed treats everything still in unconfirmed_ as
                // lost.
                unconfirmed_.erase(id);
                sendRetries_.forget(id);
            }
            auto completing = tasks.completeJobs(ids);
            co_await std::move(completing);
            if (!alive) {
                co_return true;
            }
        }
        auto settling = settleUnconfirmed();
        co_await std::move(settling);
        if (!alive) {
            co_return true;
        }
        // Comes after the awaited completions and pauses, so that jobs which are finished or out
        // of tries already have their final state when the running ones are reset.
        auto resetting = tasks.resetRunningJobs(JobAction::upload);
        co_await std::move(resetting);
        if (!alive) {
            co_return true;
        }
    }

    Log::i(QStringLiteral("检测未完成任务"));
    auto reading = tasks.findJobs(uploadFiles({TaskletStatus::waiting}, checkPageSize * checkPages));
    const auto waiting = co_await std::move(reading);
    if (!alive || !waiting.ok()) {
        co_return true;
    }
    const qint64 now = clock_.nowMs();
    std::vector<JobDetail> jobs;
    for (const JobDetail& job : waiting.value()) {
        // A job has to be due in both books: it may be waiting because its length could not be
        // learnt or because its last session ended unconfirmed. Jobs unknown to a book pass. One
        // reading of the clock serves the whole list.
        if (lengthRetries_.isDue(job.id(), now) && sendRetries_.isDue(job.id(), now)) {
            jobs.push_back(job);
        }
    }
    Log::i(QStringLiteral("检测未完成任务: %1").arg(jobs.size()));
    // With nothing due, the device is not asked at all; the timer brings the pass back for the
    // earliest retry, if there is one.
    if (jobs.empty()) {
        scheduleRetries();
        co_return true;
    }

    // Each destination once, at most a page of them per question; the questions go out together.
    std::vector<QStringList> pages;
    // Maps a destination to the index of its page, which is also the index of its answer later.
    // 250 different destinations give pages of 100, 100 and 50, and the 201st is found under index
    // 2.
    QHash<QString, std::size_t> pageOf;
    for (const JobDetail& job : jobs) {
        const QString dst = job.dst();
        // Two jobs may share a destination. Asked twice, it would still be one key in the answer's
        // object, and the size comparison below would take a complete answer for a short one.
        if (pageOf.contains(dst)) {
            continue;
        }
        if (pages.empty() || pages.back().size() >= checkPageSize) {
            pages.emplace_back();
        }
        pageOf.insert(dst, pages.size() - 1);
        pages.back().push_back(dst);
    }
    std::vector<QCoro::Task<SdkResponse<SdkFileListExist>>> asking;
    asking.reserve(pages.size());
    for (const QStringList& page : pages) {
        asking.push_back(NasFS::fileListExist(page));
    }
    std::vector<SdkResponse<SdkFileListExist>> answers;
    answers.reserve(pages.size());
    // Awaited in the order of the pages, so that answers[i] belongs to pages[i]; both the
    // completeness test and the lookup through pageOf rely on it.
    for (QCoro::Task<SdkResponse<SdkFileListExist>>& question : asking) {
        SdkResponse<SdkFileListExist> answer = co_await std::move(question);
        if (!alive) {
            co_return true;
        }
        answers.push_back(std::move(answer));
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const SdkResponse<SdkFileListExist>& answer = answers[i];
        // A failed request or a body that is not an object counts as 0 known entries. One short
        // page ends the pass before any job is touched, since a missing entry must not be read as
        // a free destination.
        const qsizetype known = answer.status && answer.data.infoM().is_object()
            ? static_cast<qsizetype>(answer.data.infoM().size())
            : 0;
        if (known < pages[i].size()) {
            Log::e(QStringLiteral("fileListExist 数据异常 ") + answer.msg);
            Log::e(QStringLiteral("fileListExist 数据异常 %1 %2").arg(known).arg(pages[i].size()));
            // Asked again after a pause, by a timer: nothing waits in this pass meanwhile.
            runCheckAfter(tuning_.existRetry);
            co_return true;
        }
    }

    // The preparations of this pass go in one write, done before the pass ends: the next pass
    // reads them prepared, so that it neither asks about them again nor takes the session for idle.
    std::vector<std::pair<qint64, qint64>> prepared;
    bool stopped = false;
    for (const JobDetail& job : jobs) {
        const bool exists = answers[pageOf.value(job.dst())].data.exists(job.dst());
        const DuplicateOperation rule = job.job.duplication;
        // Three outcomes: a free destination or the override rule goes on to the source and length
        // checks, skip completes the job without sending, and any other rule pauses it with
        // targetExists.
        if (!exists || rule == DuplicateOperation::override) {
            auto checking = checkSubTaskToRunning(job);
            const Prepared outcome = co_await std::move(checking);
            if (!alive) {
                co_return true;
            }
            if (outcome.offset) {
                prepared.emplace_back(job.id(), *outcome.offset);
            }
            // Leaves the remaining jobs waiting, yet the preparations gathered so far are still
            // written below. The flag also keeps the pass from asking to be run again at once.
            if (!outcome.goOn) {
                stopped = true;
                break;
            }
        } else if (rule == DuplicateOperation::skip) {
            auto completing = tasks.completeWaitingJob(job.id());
            const DbResult<qint64> completed = co_await std::move(completing);
            if (!alive) {
                co_return true;
            }
            // The skipped progress is reported only if the completion reached the row; a job that
            // has moved on keeps its own progress.
            if (isWritten(completed, job.id())) {
                tasks.updateJobProgress(SendProgressMessage::skipped(job.id(), job.job.size));
            }
        } else {
            auto pausing = tasks.errorWaitingJob(job.id(), TaskError::targetExists);
            const DbResult<qint64> paused = co_await std::move(pausing);
            if (!alive) {
                co_return true;
            }
            isWritten(paused, job.id());
        }
    }
    auto preparing = tasks.prepareJobs(std::move(prepared));
    const DbResult<void> written = co_await std::move(preparing);
    if (!alive) {
        co_return true;
    }
    if (!written) {
        Log::e(QStringLiteral("upload check: the preparations were not written: ") + written.error().toString());
    }
    // Needed here too, as the length checks of this very pass may have recorded new failures.
    scheduleRetries();
    // A full read of due jobs all seen to: more may wait behind it, read at once rather than
    // after the watch has read the table again.
    const bool full = waiting.value().size() == static_cast<std::size_t>(checkPageSize * checkPages);
    // 400 jobs read and all due gives false, so the next 400 are read at once. 400 read with 390
    // due gives true: an immediate read could return the same ten jobs that are not due. 120 read
    // gives true, as nothing lies behind them.
    co_return stopped || !full || jobs.size() < waiting.value().size();
}

// Takes the job by value, so that the copy lives in the coroutine's frame across its waits. An
// empty offset means the job is not to be prepared now, because it was paused or waits for a
// retry; goOn is false only when signed out or when the service has ended.
QCoro::Task<UploadServiceIsolate::Prepared> UploadServiceIsolate::checkSubTaskToRunning(JobDetail job)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    TaskDao& tasks = database().dao<TaskDao>();
    const QFileInfo local(job.src());
    if (!local.exists() || !local.isFile()) {
        auto pausing = tasks.errorWaitingJob(job.id(), TaskError::sourceNotExists);
        const DbResult<qint64> paused = co_await std::move(pausing);
        if (alive) {
            isWritten(paused, job.id());
        }
        co_return Prepared {};
    }
    const qint64 size = local.size();
    std::optional<qint64> remote;
    // With the default threshold of 6291456, a file of 10485760 bytes with recorded progress and a
    // device length of 4194304 resumes at 4194304. Where the question is not worth asking, remote
    // stays empty and the upload starts at 0.
    if (UploadResume::asksDeviceLength(size, tuning_.resumeThreshold, job.job.duplication, job.job.done)) {
        if (!signedIn_) {
            Log::i(QStringLiteral("dstFileSizeCheck: ") + toString(TaskError::needLogin));
            // Returns before the retry book is reached, so being signed out costs the job none of
            // its tries.
            co_return Prepared {.goOn = false};
        }
        auto measuring = NasFS::getRemoteFileLength(job.dst(), std::nullopt);
        remote = co_await std::move(measuring);
        if (!alive) {
            co_return Prepared {.goOn = false};
        }
        if (!remote) {
            // No usable answer: this job waits for a later try (growing delays) and the others
            // go on; after a few tries it pauses.
            const std::optional<std::chrono::milliseconds> delay = lengthRetries_.failed(job.id(), clock_.nowMs());
            if (!delay) {
                Log::e(QStringLiteral("dstFileSizeCheck: no length of ") + job.dst() + QStringLiteral(", giving up"));
                auto pausing = tasks.errorWaitingJob(job.id(), TaskError::serverError);
                const DbResult<qint64> paused = co_await std::move(pausing);
                if (alive) {
                    isWritten(paused, job.id());
                }
            } else {
                Log::e(QStringLiteral("dstFileSizeCheck: no length of %1, again in %2 ms").arg(job.dst()).arg(delay->count()));
            }
            co_return Prepared {};
        }
    }
    // Only failures in a row count: a usable answer, or no need to ask, starts the count afresh.
    lengthRetries_.forget(job.id());
    co_return Prepared {.offset = UploadResume::offset(size, remote)};
}

// Reads and sends batches until no prepared job is left, a read fails or the service stops. The
// batch and the list of sent ids live in this frame because sendPrepared holds references to them
// while it is suspended.
QCoro::Task<std::optional<bool>> UploadServiceIsolate::uploadPass()
{
    if (stopping_) {
        co_return true;
    }
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    TaskDao& tasks = database().dao<TaskDao>();
    auto finding = tasks.findJobs(uploadFiles({TaskletStatus::prepared}, uploadBatch));
    DbResult<std::vector<JobDetail>> found = co_await std::move(finding);
    while (alive && !stopping_ && found.ok() && !found.value().empty()) {
        std::vector<qint64> sent;
        auto sending = sendPrepared(found.value(), sent);
        co_await std::move(sending);
        if (!alive) {
            co_return true;
        }
        // Has to be written before the next read, which would otherwise find the same jobs still
        // prepared and send them again.
        auto marking = tasks.sentJobs(std::move(sent));
        co_await std::move(marking);
        if (!alive) {
            co_return true;
        }
        auto next = tasks.findJobs(uploadFiles({TaskletStatus::prepared}, uploadBatch));
        found = co_await std::move(next);
    }
    co_return true;
}

QCoro::Task<> UploadServiceIsolate::sendPrepared(const std::vector<JobDetail>& jobs, std::vector<qint64>& sent)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The jobs go one after another while each is handed over at once: no event of this worker
    // (a pause among them) can come between them then. The first one that has to wait (a large
    // file, a session still connecting, a failure) is the last of these; the next ones are read
    // again after it.
    for (const JobDetail& job : jobs) {
        const qint64 id = job.id();
        Log::i(QStringLiteral("开始上传%1 %2,dst:%3").arg(id).arg(job.src(), job.dst()));
        std::exception_ptr failure;
        bool waited = false;
        // Recorded before the upload starts, so that a confirmation arriving while it is awaited
        // finds the id to remove. Inserted afterwards, a confirmed job would stay in the set and
        // count as lost.
        unconfirmed_.insert(id);
        try {
            const Cancelable<void> upload = uploadManager()->upload(UploadMessage {id, job.dst(), job.job.done, job.src()},
                [](const SendProgressMessage& progress) { database().dao<TaskDao>().updateJobProgress(progress); });
            // The handle is what pausePass and the destructor cancel through; a job sent again
            // replaces its older handle.
            uploads_.insert_or_assign(id, upload);
            // Has to be read before the co_await, after which the upload is complete in any case.
            waited = !upload.isCompleted();
            co_await upload;
        } catch (...) {
            // Only kept here: C++ does not allow co_await inside a catch handler, and writing the
            // failure needs one.
            failure = std::current_exception();
        }
        if (!alive) {
            co_return;
        }
        sent.push_back(id);
        if (failure) {
            auto writing = writeUploadFailure(id, failure);
            co_await std::move(writing);
            co_return;
        }
        // Reached when the stream has taken the file; the job's row is completed only by the
        // device's confirmation.
        Log::i(QStringLiteral("上传完成%1").arg(id));
        if (waited || stopping_) {
            co_return;
        }
    }
}

// Rethrows the stored exception to sort it by type. A cancel writes no error to the row, a
// TaskException writes its own error, and an unrecognised exception writes unknown.
QCoro::Task<> UploadServiceIsolate::writeUploadFailure(qint64 id, std::exception_ptr error)
{
    TaskDao& tasks = database().dao<TaskDao>();
    std::optional<TaskError> rowError;
    // Only the end of a session is a try that did not come through; the others end here.
    bool sessionEnded = false;
    try {
        std::rethrow_exception(error);
    } catch (const CanceledError& canceled) {
        Log::i(QStringLiteral("upload manager error ") + QString::fromUtf8(canceled.what()));
    } catch (const NasSocketException& ended) {
        Log::i(QStringLiteral("upload manager error ") + ended.toString());
        // A move to another address is no fault of this upload.
        sessionEnded = ended.kind != NasSocketException::Kind::serverChanged;
    } catch (const TaskException& failed) {
        Log::e(QStringLiteral("upload manager error ") + failed.toString());
        rowError = failed.error;
    } catch (...) {
        const QString text = errorText(std::current_exception());
        Log::e(QStringLiteral("upload manager error ") + text);
        rowError = TaskError::unknown;
    }
    // After an ended session the id stays in unconfirmed_, so that settleUnconfirmed counts the
    // try and plans the next one. In the other cases no confirmation is expected any more.
    if (!sessionEnded) {
        unconfirmed_.erase(id);
    }
    if (rowError) {
        auto pausing = tasks.errorJob(id, *rowError);
        co_await std::move(pausing);
    }
}

QCoro::Task<> UploadServiceIsolate::pausePass()
{
    if (stopping_) {
        co_return;
    }
    const ActivityCounter::Ticket inFlight = activity_.enter();
    const LifeGuard::Ticket alive = guard_.ticket();
    // Handles are dropped here and not by sendPrepared, so finished ones stay in the map until the
    // next pause pass.
    std::erase_if(uploads_, [](const auto& entry) { return entry.second.isCompleted(); });
    // Walks a copy, because sendPrepared may add or replace handles while a row is being read.
    const std::map<qint64, Cancelable<void>> running = uploads_;
    for (const auto& [id, upload] : running) {
        auto reading = database().dao<TaskDao>().getJobById(id);
        const auto job = co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        // A failed read or a vanished row is no order to stop; the upload goes on.
        if (!job.ok() || !job.value()) {
            continue;
        }
        const TaskletStatus status = job.value()->rStatus();
        if (status == TaskletStatus::pause || status == TaskletStatus::cancel || status == TaskletStatus::complete) {
            upload.cancel();
        }
    }
}
