#include "nas_sdk/download/download/download_task.h"

#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/download/download/content_range.h"
#include "nas_sdk/download/download/local_target.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_cancel_token.h"
#include "nas_sdk/executor/error_text.h"

#include <cerrno>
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

    auto opened = LocalTarget::open(job_.task.dst, job_.name());
    if (auto* error = std::get_if<LocalTargetError>(&opened)) {
        Log::e(QStringLiteral("download target refused: ") + error->text);
        co_return Outcome {Kind::error, error->taskError()};
    }
    const LocalTarget& target = std::get<LocalTarget>(opened);
    const DuplicateOperation rule = job_.job.duplication;
    if (rule == DuplicateOperation::skip && target.finalExists()) {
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

    auto part = target.openPart(id);
    if (auto* error = std::get_if<LocalTargetError>(&part)) {
        Log::e(QStringLiteral("download partial file: ") + error->text);
        co_return Outcome {Kind::error, error->taskError()};
    }
    const FileDescriptor& file = std::get<FileDescriptor>(part);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        co_return Outcome {Kind::error, TaskError::diskNoSpaceError};
    }
    // The device file must still have the job's size. A fresh download learns it from the
    // GET's own answer; the length is asked for first (HEAD) only where no GET tells it: when a
    // partial file is continued or kept whole, for an empty file, and before a skip.
    const bool fresh = info.st_size == 0 && size > 0;
    if (!fresh) {
        auto checking = lengthRefusal(src, uname, size);
        if (const std::optional<Outcome> refused = co_await std::move(checking)) {
            co_return *refused;
        }
    }
    qint64 start = info.st_size;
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
            if (!writeAll(fd, chunk.bytes.constData(), chunk.bytes.size())) {
                writeFailed = true;
                return false;
            }
            position += chunk.bytes.size();
            database().dao<TaskDao>().updateJobProgress(SendProgressMessage {id, chunk.bytes.size(), position, size});
            return true;
        };
        auto streaming = NasFS::download(src, cancelToken_, NasFS::Json {{"start", start}}, uname, receiver);
        const StreamResult result = co_await std::move(streaming);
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
        Log::i(QStringLiteral("任务数据接收完成：已接收%1，总大小%2").arg(start).arg(size));
    }
    // Not moved into place before the job is known to be this download's: a job paused,
    // cancelled or removed before it was taken up keeps at most its partial file.
    auto claiming = isClaimed();
    if (!co_await std::move(claiming) || canceled_) {
        co_return Outcome {};
    }
    tasks.updateJobProgress(SendProgressMessage {id, 0, size, size});
    auto committed = target.commit(id, rule, file);
    if (auto* error = std::get_if<LocalTargetError>(&committed)) {
        Log::e(QStringLiteral("download: ") + error->text);
        co_return Outcome {Kind::error, error->taskError()};
    }
    co_return Outcome {Kind::complete};
}
