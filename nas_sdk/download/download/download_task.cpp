#include "nas_sdk/download/download/download_task.h"

#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/download/download/content_range.h"
#include "nas_sdk/download/download/local_target.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/executor/error_text.h"

#include "nas_sdk/util/worker_context.h"

#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <cerrno>
#include <coroutine>
#include <exception>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int statusOk = 200;
constexpr int statusPartial = 206;
constexpr int statusNotFound = 404;

// Writes all of `bytes` at the file's current position.
bool writeAll(int fd, const char* bytes, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

// The file-system work of the downloads (folders, the partial file, the move into place) runs
// here, so that the worker goes on with the other downloads' network work meanwhile: creating
// and renaming files costs more of its time than the requests of small files.
struct FileWorkPool {
    // A thread for each download that can run at once.
    FileWorkPool() { pool.setMaxThreadCount(TransferTuning {}.maxDownloads); }
    QThreadPool pool;
};

QThreadPool& fileWork()
{
    static FileWorkPool work;
    return work.pool;
}

// Where the pool's answers reach a worker: an object of the worker's own, which the gate
// forgets before it goes, so that an answer that comes too late is dropped.
class FileWorkInbox {
public:
    struct Gate {
        QMutex mutex;
        QObject* target = nullptr;
    };

    FileWorkInbox() { gate_->target = &target_; }
    FileWorkInbox(const FileWorkInbox&) = delete;
    FileWorkInbox& operator=(const FileWorkInbox&) = delete;
    ~FileWorkInbox()
    {
        const QMutexLocker lock(&gate_->mutex);
        gate_->target = nullptr;
    }

    const std::shared_ptr<Gate>& gate() const { return gate_; }

private:
    QObject target_;
    const std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// Awaits `work` run on the pool; the awaiting coroutine resumes on its own worker, from its
// event loop, with the result. One posted answer a call, where a future and its watcher take
// several. A coroutine destroyed meanwhile is never resumed.
template <class T>
class OnFileWork {
public:
    explicit OnFileWork(std::function<T()> work)
        : work_(std::move(work))
    {
    }
    OnFileWork(OnFileWork&& other) noexcept = default;
    OnFileWork(const OnFileWork&) = delete;
    OnFileWork& operator=(const OnFileWork&) = delete;
    OnFileWork& operator=(OnFileWork&&) = delete;
    ~OnFileWork()
    {
        if (state_) {
            state_->waiter = {};
        }
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        state_->waiter = waiter;
        std::shared_ptr<FileWorkInbox::Gate> gate = WorkerContext::current().local<FileWorkInbox>().gate();
        fileWork().start([state = state_, gate = std::move(gate), work = std::move(work_)]() mutable {
            try {
                state->result.emplace(work());
            } catch (...) {
                state->failure = std::current_exception();
            }
            // What the work holds is let go here, on the pool.
            work = nullptr;
            const QMutexLocker lock(&gate->mutex);
            if (gate->target != nullptr) {
                QMetaObject::invokeMethod(gate->target, [state] {
                    if (const std::coroutine_handle<> waiting = std::exchange(state->waiter, {})) {
                        waiting.resume();
                    }
                }, Qt::QueuedConnection);
            }
        });
    }
    T await_resume()
    {
        if (state_->failure) {
            std::rethrow_exception(state_->failure);
        }
        return std::move(*state_->result);
    }

private:
    // Written on the pool before the answer is posted, read on the worker after.
    struct State {
        std::optional<T> result;
        std::exception_ptr failure;
        // Only ever touched on the worker.
        std::coroutine_handle<> waiter;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::function<T()> work_;
};

// The target of a download and its partial file, as opened on the pool.
struct OpenedTarget {
    std::optional<LocalTarget> target;
    // Why the target (`inTarget`) or the partial file could not be had.
    std::optional<LocalTargetError> error;
    bool inTarget = false;
    // The final name is taken and the job keeps it: no partial file was opened.
    bool kept = false;
    FileDescriptor part;
    bool statFailed = false;
    qint64 partLength = 0;
};

std::shared_ptr<OpenedTarget> openTarget(const QString& folder, const QString& name, qint64 jobId, bool keepTaken)
{
    auto opened = std::make_shared<OpenedTarget>();
    auto target = LocalTarget::open(folder, name);
    if (auto* error = std::get_if<LocalTargetError>(&target)) {
        opened->error = std::move(*error);
        opened->inTarget = true;
        return opened;
    }
    opened->target.emplace(std::move(std::get<LocalTarget>(target)));
    if (keepTaken && opened->target->finalExists()) {
        opened->kept = true;
        return opened;
    }
    auto part = opened->target->openPart(jobId);
    if (auto* error = std::get_if<LocalTargetError>(&part)) {
        opened->error = std::move(*error);
        return opened;
    }
    opened->part = std::move(std::get<FileDescriptor>(part));
    struct stat info {};
    if (::fstat(opened->part.get(), &info) != 0) {
        opened->statFailed = true;
        return opened;
    }
    opened->partLength = info.st_size;
    return opened;
}

// How the end of a download went on the pool: the last piece written (`written`), then the
// partial file moved into place.
struct Placed {
    bool written = false;
    std::variant<QString, LocalTargetError> committed;
};

// Writes `last` (the piece that ends the file), moves the partial file into place and closes it.
Placed placeTarget(const std::shared_ptr<OpenedTarget>& opened, const QByteArray& last, qint64 jobId, DuplicateOperation rule)
{
    Placed placed;
    placed.written = writeAll(opened->part.get(), last.constData(), last.size());
    if (placed.written) {
        placed.committed = opened->target->commit(jobId, rule, opened->part);
    }
    opened->part = FileDescriptor();
    return placed;
}

QString receivedText(qint64 received, qint64 size)
{
    return QStringLiteral("任务数据接收完成：已接收%1，总大小%2").arg(received).arg(size);
}

} // namespace

DownloadTask::DownloadTask(JobDetail job)
    : job_(std::move(job))
{
}

void DownloadTask::cancel()
{
    canceled_ = true;
    if (cancelToken_) {
        cancelToken_->cancel();
    }
}

QCoro::Task<bool> DownloadTask::run()
{
    TaskDao& tasks = database().dao<TaskDao>();
    const qint64 id = job_.id();
    Outcome outcome;
    try {
        auto transferring = transform();
        outcome = co_await std::move(transferring);
    } catch (...) {
        Log::e(QStringLiteral("任务Exception:") + job_.toString() + QStringLiteral("，") + errorText(std::current_exception()));
        outcome = Outcome {Outcome::Kind::error, TaskError::unknown};
    }
    if (outcome.kind != Outcome::Kind::complete && outcome.kind != Outcome::Kind::none) {
        // A job that was not this download's to take up keeps what its owner wrote.
        auto claiming = isClaimed();
        if (!co_await std::move(claiming)) {
            co_return false;
        }
    }
    switch (outcome.kind) {
    case Outcome::Kind::complete:
        co_return true;
    case Outcome::Kind::error: {
        auto pausing = tasks.errorJob(id, outcome.error);
        co_await std::move(pausing);
        break;
    }
    case Outcome::Kind::pause: {
        auto pausing = tasks.pauseJob(id);
        co_await std::move(pausing);
        break;
    }
    case Outcome::Kind::none:
        break;
    }
    co_return false;
}

QCoro::Task<bool> DownloadTask::isClaimed()
{
    if (!claimed_) {
        co_return true;
    }
    const QFuture<bool> claimed = *claimed_;
    try {
        const bool mine = co_await claimed;
        co_return mine;
    } catch (...) {
        // Its writer ended without an answer: not taken up.
        co_return false;
    }
}

QCoro::Task<std::optional<DownloadTask::Outcome>> DownloadTask::lengthRefusal(
    QString src, std::optional<QString> uname, qint64 size)
{
    auto measuring = NasFS::getRemoteFileLength(src, uname);
    const std::optional<qint64> length = co_await std::move(measuring);
    if (canceled_) {
        co_return Outcome {};
    }
    if (!length) {
        co_return Outcome {Outcome::Kind::error, TaskError::serverError};
    }
    if (*length != size) {
        // Missing (404 gives 0) or changed since the job was made: nothing is written.
        co_return Outcome {Outcome::Kind::error, TaskError::sourceNotExists};
    }
    co_return std::nullopt;
}

QCoro::Task<DownloadTask::Outcome> DownloadTask::transform()
{
    using Kind = Outcome::Kind;
    TaskDao& tasks = database().dao<TaskDao>();
    const qint64 id = job_.id();
    const qint64 size = job_.job.size;
    const QString src = job_.src();
    const std::optional<QString> uname
        = job_.uname().isEmpty() ? std::nullopt : std::optional<QString>(job_.uname());

    const DuplicateOperation rule = job_.job.duplication;
    OnFileWork<std::shared_ptr<OpenedTarget>> opening(
        [folder = job_.task.dst, name = job_.name(), id, keep = rule == DuplicateOperation::skip] {
            return openTarget(folder, name, id, keep);
        });
    const std::shared_ptr<OpenedTarget> opened = co_await std::move(opening);
    if (opened->error && opened->inTarget) {
        Log::e(QStringLiteral("download target refused: ") + opened->error->text);
        co_return Outcome {Kind::error, opened->error->taskError()};
    }
    const LocalTarget& target = *opened->target;
    if (opened->kept) {
        auto checking = lengthRefusal(src, uname, size);
        if (const std::optional<Outcome> refused = co_await std::move(checking)) {
            co_return *refused;
        }
        auto claiming = isClaimed();
        if (!co_await std::move(claiming) || canceled_) {
            co_return Outcome {};
        }
        tasks.updateJobProgress(SendProgressMessage::skipped(id, size));
        co_return Outcome {Kind::complete};
    }

    if (opened->error) {
        Log::e(QStringLiteral("download partial file: ") + opened->error->text);
        co_return Outcome {Kind::error, opened->error->taskError()};
    }
    if (opened->statFailed) {
        co_return Outcome {Kind::error, TaskError::diskNoSpaceError};
    }
    const FileDescriptor& file = opened->part;
    // The device file must still have the job's size. A fresh download learns it from the
    // GET's own answer; the length is asked for first (HEAD) only where no GET tells it: when a
    // partial file is continued or kept whole, for an empty file, and before a skip.
    const bool fresh = opened->partLength == 0 && size > 0;
    if (!fresh) {
        auto checking = lengthRefusal(src, uname, size);
        if (const std::optional<Outcome> refused = co_await std::move(checking)) {
            co_return *refused;
        }
    }
    qint64 start = opened->partLength;
    if (start > size) {
        // Our own partial file, longer than the device file: started again.
        if (::ftruncate(file.get(), 0) != 0) {
            co_return Outcome {Kind::error, TaskError::diskNoSpaceError};
        }
        start = 0;
    }
    if (::lseek(file.get(), start, SEEK_SET) < 0) {
        co_return Outcome {Kind::error, TaskError::diskNoSpaceError};
    }

    // The piece that ends the file is written on the pool with the move into place; it is
    // written at once when the download ends any other way.
    QByteArray last;
    if (start < size) {
        tasks.updateJobProgress(SendProgressMessage {id, 0, start, size});
        cancelToken_ = std::make_shared<NasCancelToken>();
        if (canceled_) {
            co_return Outcome {};
        }
        const qint64 requestedFrom = start;
        qint64 position = start;
        bool writeFailed = false;
        bool tooLong = false;
        bool badStatus = false;
        bool wrongPart = false;
        bool otherLength = false;
        const int fd = file.get();
        const auto receiver = [&](const StreamChunk& chunk) {
            if (cancelToken_->isCancelled()) {
                return false;
            }
            if (chunk.offset == 0) {
                if (chunk.httpStatus != statusOk && chunk.httpStatus != statusPartial) {
                    badStatus = true;
                    return false;
                }
                if (fresh && chunk.httpStatus == statusOk && chunk.total >= 0 && chunk.total != size) {
                    // Changed since the job was made: not a byte of it is written.
                    otherLength = true;
                    return false;
                }
                if (chunk.httpStatus == statusPartial) {
                    // A part must be the one asked for: the rest of this very file.
                    const std::optional<ContentRange> range = ContentRange::parse(chunk.contentRange);
                    const bool declaredRight = chunk.total < 0 || chunk.total == size - requestedFrom;
                    if (!range || !range->isRestOf(requestedFrom, size) || !declaredRight) {
                        Log::e(QStringLiteral("download: a part of another range (%1) for bytes %2 to %3")
                                   .arg(QString::fromLatin1(chunk.contentRange.left(80)))
                                   .arg(requestedFrom)
                                   .arg(size));
                        wrongPart = true;
                        return false;
                    }
                }
                if (requestedFrom > 0 && chunk.httpStatus == statusOk) {
                    // The device sent the whole file despite the offset: the partial file
                    // starts again from its first byte.
                    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) {
                        writeFailed = true;
                        return false;
                    }
                    position = 0;
                }
            }
            if (position + chunk.bytes.size() > size) {
                // More bytes than the device file had a moment ago: it changed meanwhile.
                tooLong = true;
                return false;
            }
            if (position + chunk.bytes.size() == size && last.isEmpty()) {
                last = chunk.bytes;
            } else if (!writeAll(fd, chunk.bytes.constData(), chunk.bytes.size())) {
                writeFailed = true;
                return false;
            }
            position += chunk.bytes.size();
            database().dao<TaskDao>().updateJobProgress(SendProgressMessage {id, chunk.bytes.size(), position, size});
            return true;
        };
        auto streaming = NasFS::download(src, cancelToken_, NasFS::Json {{"start", start}}, uname, receiver);
        const StreamResult result = co_await std::move(streaming);
        const bool whole = !canceled_ && result.end == StreamEnd::done && !tooLong && !writeFailed && !badStatus
                           && !wrongPart && position == size
                           && (!result.httpStatus || *result.httpStatus == statusOk || *result.httpStatus == statusPartial);
        if (!whole && !last.isEmpty()) {
            if (!writeAll(fd, last.constData(), last.size())) {
                writeFailed = true;
            }
            last.clear();
        }
        if (canceled_ || result.end == StreamEnd::cancelled) {
            co_return Outcome {};
        }
        const bool missing = result.end == StreamEnd::httpError && result.httpStatus && *result.httpStatus == statusNotFound;
        if (fresh && position == 0 && (otherLength || tooLong || missing)) {
            // As with a length asked first: a file missing or changed on the device leaves
            // nothing local behind.
            target.removePart(id);
            co_return Outcome {Kind::error, TaskError::sourceNotExists};
        }
        if (tooLong) {
            co_return Outcome {Kind::error, TaskError::sourceNotExists};
        }
        if (writeFailed) {
            co_return Outcome {Kind::error, TaskError::diskNoSpaceError};
        }
        if (badStatus) {
            co_return Outcome {Kind::error, TaskError::serverError};
        }
        if (wrongPart) {
            co_return Outcome {Kind::error, TaskError::networkError};
        }
        if (result.end == StreamEnd::httpError) {
            co_return Outcome {Kind::error, missing ? TaskError::sourceNotExists : TaskError::serverError};
        }
        if (result.end == StreamEnd::transportFailed) {
            const bool protocol = result.failure && result.failure->networkCause;
            co_return Outcome {Kind::error, protocol ? TaskError::networkError : TaskError::unknown};
        }
        if (result.end != StreamEnd::done) {
            co_return Outcome {Kind::error, TaskError::unknown};
        }
        if (result.httpStatus && *result.httpStatus != statusOk && *result.httpStatus != statusPartial) {
            co_return Outcome {Kind::error, TaskError::serverError};
        }
        start = position;
        if (start != size) {
            Log::e(QStringLiteral("任务数据接收不完整：已接收%1，总大小%2").arg(start).arg(size));
            co_return Outcome {Kind::error, TaskError::networkError};
        }
        if (last.isEmpty()) {
            Log::i(receivedText(start, size));
        }
    }
    // Not moved into place before the job is known to be this download's: a job paused,
    // cancelled or removed before it was taken up keeps at most its partial file.
    auto claiming = isClaimed();
    if (!co_await std::move(claiming) || canceled_) {
        if (!last.isEmpty()) {
            if (!writeAll(file.get(), last.constData(), last.size())) {
                co_return Outcome {Kind::error, TaskError::diskNoSpaceError};
            }
            Log::i(receivedText(size, size));
        }
        co_return Outcome {};
    }
    tasks.updateJobProgress(SendProgressMessage {id, 0, size, size});
    OnFileWork<Placed> placing([opened, last, id, rule] { return placeTarget(opened, last, id, rule); });
    const Placed placed = co_await std::move(placing);
    if (!placed.written) {
        co_return Outcome {Kind::error, TaskError::diskNoSpaceError};
    }
    if (!last.isEmpty()) {
        Log::i(receivedText(size, size));
    }
    const std::variant<QString, LocalTargetError>& committed = placed.committed;
    if (auto* error = std::get_if<LocalTargetError>(&committed)) {
        Log::e(QStringLiteral("download: ") + error->text);
        co_return Outcome {Kind::error, error->taskError()};
    }
    co_return Outcome {Kind::complete};
}
