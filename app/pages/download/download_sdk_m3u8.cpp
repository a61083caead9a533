// The m3u8 merge lists: one chain of requests 2 s apart, and the commands on merge tasks.
#include "app/pages/download/download_sdk.h"

#include "app/pages/download/m3u8_rules.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/aria2/nas_m3u8.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace {

// The lists of an answer, or why it gave none.
struct M3u8Read {
    // Set exactly when the answer could be read; otherwise empty, with `failure` holding the text
    // for the log.
    std::optional<M3u8Lists> lists;
    QString failure;
};

} // namespace

// Turning polling on starts nothing by itself: the chain begins with `getM3u8List` and goes on
// because each good answer arms the next pause. Turning it off cancels a pause at once, while a
// request on its way still finishes and updates the lists but arms no new pause.
void DownloadSdk::setM3u8Polling(bool polling)
{
    m3u8Polling_ = polling;
    if (!polling && m3u8PauseTimer_) {
        m3u8PauseTimer_->stop();
    }
}

bool DownloadSdk::isM3u8Pausing() const
{
    return m3u8PauseTimer_ && m3u8PauseTimer_->isActive();
}

// Callers during a request share its round and complete with the same answer. During a pause, say
// 0.5 s into the 2 s, the timer is stopped and a request goes out now; the next pause then counts
// from that answer, so there is never a second chain beside the first.
QCoro::Task<> DownloadSdk::getM3u8List()
{
    // A full disk ends the pause without a new request, so the chain rests until the next call.
    if (isDiskFull()) {
        m3u8PauseTimer_->stop();
        showDiskFull();
        co_return;
    }
    if (!m3u8Requesting_) {
        m3u8PauseTimer_->stop();
        startM3u8Request();
    }
    // The round ends with its answer; a controller that goes first abandons it.
    const QFuture<bool> round = m3u8Round_->future();
    // An abandoned round arrives as an exception. It is swallowed so that the caller simply
    // completes, and no member is touched afterwards, as the controller may be gone.
    try {
        co_await round;
    } catch (const std::exception&) {
    }
}

void DownloadSdk::startM3u8Request()
{
    // The flag and the round must be in place before the request: a QCoro task runs at once up to
    // its first wait, and a caller arriving meanwhile has to find a round to join. The returned
    // task is dropped on purpose, as the coroutine runs on without it.
    m3u8Requesting_ = true;
    m3u8Round_ = std::make_unique<Completer<bool>>();
    requestM3u8();
}

// Takes the chain into its next request. It does nothing if polling was turned off or a request is
// already on its way, which keeps to one request at a time. On a full disk it arms no new pause,
// so the chain stops there.
void DownloadSdk::pauseEnded()
{
    if (!m3u8Polling_ || m3u8Requesting_) {
        return;
    }
    if (isDiskFull()) {
        showDiskFull();
        return;
    }
    startM3u8Request();
}

// Fetches the answer, has it sorted into lists on a worker thread and applies them on the UI
// thread. A bad status, a failed request and unreadable data all end up in `read.failure`, so a
// single path below closes the round for success and failure alike.
QCoro::Task<> DownloadSdk::requestM3u8()
{
    const PageGuard alive {this};
    M3u8Read read;
    try {
        QCoro::Task<SdkM3u8Data> requesting = NasM3u8::getSdkM3u8List();
        SdkM3u8Data answer = co_await std::move(requesting);
        if (!alive) {
            co_return;
        }
        if (answer.isSuccess()) {
            // The worker owns the moved answer and captures nothing of the controller, so it may
            // finish after the controller has gone. Its exceptions are turned into a failure text
            // inside the lambda.
            QFuture<M3u8Read> reading = QtConcurrent::run([data = std::move(answer)]() -> M3u8Read {
                try {
                    return M3u8Read {M3u8Lists::of(data.results(), listLimit), QString()};
                } catch (const std::exception& error) {
                    return M3u8Read {std::nullopt, QString::fromUtf8(error.what())};
                }
            });
            read = co_await reading;
        } else {
            read.failure = QStringLiteral("status ") + answer.status();
        }
    } catch (const std::exception& error) {
        read.failure = QString::fromUtf8(error.what());
    }
    if (!alive) {
        co_return;
    }
    // Cleared before the signal and the completion below, so that whoever reacts to them can start
    // a new request instead of joining this finished one.
    m3u8Requesting_ = false;
    const bool applied = read.lists.has_value();
    if (applied) {
        m3u8ActiveList.setRows(std::move(read.lists->active));
        m3u8CompletedList.setRows(std::move(read.lists->completed));
        // Polling may have been turned off during the request; the lists are still updated, but
        // the chain ends here.
        if (m3u8Polling_) {
            m3u8PauseTimer_->start(m3u8Pause, false);
        }
    } else {
        // The lists stay as they were; the chain ends until a list opens again.
        Log::e(QStringLiteral("获取m3u8数据失败: ") + read.failure);
    }
    // Completed after the pause is armed: a waiter may start the next round at once.
    const std::unique_ptr<Completer<bool>> round = std::move(m3u8Round_);
    // The round has left the member by now, so a slot that starts the next request creates its own
    // round without destroying this one. From here on only locals are used, even if a slot deletes
    // the controller.
    Q_EMIT m3u8Refreshed(applied);
    if (round) {
        round->complete(applied);
    }
}

// A task is addressed by its source and destination together. An exception is logged and counts as
// not carried out, so callers have only true or false to handle.
QCoro::Task<bool> DownloadSdk::setM3u8Status(QString action, M3u8Task task)
{
    const PageGuard alive {this};
    bool done = false;
    try {
        QCoro::Task<bool> sending = NasM3u8::setM3u8Status(action, task.source, task.dest);
        done = co_await std::move(sending);
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("setM3u8Status ") + action + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
    if (!alive) {
        co_return false;
    }
    Log::i(QStringLiteral("是否成功？") + (done ? QStringLiteral("成功") : QStringLiteral("失败")));
    co_return done;
}

QCoro::Task<bool> DownloadSdk::closeM3u8Task(M3u8Task task)
{
    const PageGuard alive {this};
    QCoro::Task<bool> closing = setM3u8Status(QStringLiteral("close"), std::move(task));
    const bool closed = co_await std::move(closing);
    // False also comes back when the controller has gone, so the guard is checked before the
    // toast.
    if (alive && !closed) {
        toast(nas_file_manager::t().onlineDownload().deleteIncomplete());
    }
    co_return closed;
}

QCoro::Task<DownloadSdk::DeleteOutcome> DownloadSdk::deleteM3u8Task(M3u8Task task, bool deleteFile)
{
    const PageGuard alive {this};
    const auto& texts = nas_file_manager::t();
    // Copied first, because `task` is moved into the close request and the path is needed after
    // it.
    const QString dest = task.dest;
    QCoro::Task<bool> closing = setM3u8Status(QStringLiteral("close"), std::move(task));
    const bool closed = co_await std::move(closing);
    if (!alive) {
        co_return DeleteOutcome::refused;
    }
    if (!closed) {
        toast(texts.onlineDownload().deleteIncomplete());
        co_return DeleteOutcome::refused;
    }
    // The task is closed from here on, so what follows can only change what is reported about its
    // file.
    DeleteOutcome outcome = DeleteOutcome::deleted;
    if (deleteFile) {
        const std::optional<QString> path = m3u8::removablePath(dest);
        if (!path) {
            Log::i(QStringLiteral("m3u8 delete: the file lies outside the download folder, kept"));
            outcome = DeleteOutcome::filesKept;
        } else {
            QCoro::Task<SdkResponse<SdkMsgDetail>> removing = NasFS::remove(QStringList {*path});
            const SdkResponse<SdkMsgDetail> removed = co_await std::move(removing);
            if (!alive) {
                co_return DeleteOutcome::deleted;
            }
            Log::i(QStringLiteral("m3u8 file removed: ") + (removed.status ? QStringLiteral("true") : QStringLiteral("false")));
            if (!removed.status) {
                Log::e(QStringLiteral("删除nas中的文件失败 ：") + removed.msg);
                outcome = DeleteOutcome::filesNotRemoved;
            }
        }
    }
    reportDelete(outcome);
    co_return outcome;
}

QCoro::Task<bool> DownloadSdk::clearM3u8(int tab)
{
    const PageGuard alive {this};
    const auto& texts = nas_file_manager::t();
    QCoro::Task<std::optional<bool>> asking = confirm(texts.common().delete_(), texts.mine().confirmToDelete());
    const std::optional<bool> confirmed = co_await std::move(asking);
    // Only an explicit yes goes on; a dismissed question leaves everything as it is.
    if (!alive || confirmed != true) {
        co_return false;
    }
    loading(texts.mine().deleting());
    // The service clears by state, so each list takes one request per state: two for the finished
    // tab, four for any other value of `tab`. Failed tasks belong to the finished list, while
    // "complete" still counts as in progress.
    const QStringList states = tab == 1 ? QStringList {QStringLiteral("done"), QStringLiteral("error")}
                                        : QStringList {QStringLiteral("start"), QStringLiteral("stop"),
                                              QStringLiteral("pending"), QStringLiteral("complete")};
    bool allCleared = true;
    try {
        for (const QString& state : states) {
            QCoro::Task<bool> clearing = NasM3u8::remove(state);
            const bool cleared = co_await std::move(clearing);
            if (!alive) {
                co_return false;
            }
            // A state that was not cleared doesn't stop the loop, but an exception skips the
            // states left. If "stop" fails on tab 0, "pending" and "complete" are still cleared
            // and the result is false.
            allCleared = allCleared && cleared;
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("删除出现异常:") + QString::fromUtf8(error.what()));
        allCleared = false;
    }
    if (!alive) {
        co_return false;
    }
    // Reached after an exception as well, so the blocking box doesn't stay up over a failed clear.
    loading(std::nullopt);
    // The rows go only when every state was cleared. After a partial clear the list stays as it
    // was, and the next refresh shows what is left.
    if (allCleared) {
        (tab == 1 ? m3u8CompletedList : m3u8ActiveList).clearTasks();
        toast(texts.lately().successfullyDeleted());
    } else {
        toast(texts.onlineDownload().deleteIncomplete());
    }
    co_return allCleared;
}

QString DownloadSdk::m3u8FolderOf(const M3u8Task& task)
{
    return m3u8::folderOf(task.dest);
}
