/*
 * Connects one worker's log to the disk: picks its folder, builds the file output and the writer
 * around it, and in the UI worker hands the cleaning of the tree to a pool thread. setUpWriter()
 * is reached from init() with timers, or from the destructor without them when init() never ran.
 * The root for testing is shared by all instances and guarded by a mutex.
 */
#include "nas_sdk/log/log_impl.h"

#include "nas_sdk/log/log_cleaner.h"
#include "nas_sdk/log/log_file_output.h"
#include "nas_sdk/log/log_folder.h"
#include "nas_sdk/log/log_writer.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QDebug>
#include <QDir>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <mutex>

namespace {

std::mutex rootMutex;
QString rootForTesting;

} // namespace

std::shared_ptr<LogImpl> LogImpl::start(const WorkerContext& worker)
{
    auto log = std::make_shared<LogImpl>(worker.name(), worker.isUiWorker(), worker.clock());
    // Started, not awaited: messages logged until it ran wait in the buffer.
    QMetaObject::invokeMethod(&log->eventLoopContext_, [instance = log.get()] { instance->init(); }, Qt::QueuedConnection);
    return log;
}

LogImpl::LogImpl(QString workerName, bool isUiWorker, Clock& clock)
    : Log(clock)
    , workerName_(std::move(workerName))
    , isUiWorker_(isUiWorker)
{
}

LogImpl::~LogImpl()
{
    // The pool task shares ownership of this flag, so it may outlive this object; the destructor
    // asks it to stop and does not wait.
    cleaningCancelled_->store(true);
    // A worker that ends before its event loop ran init() still writes what it logged.
    if (!isReady() && pendingCount() > 0) {
        // Timers would be pointless this late; the file output writes its collected lines when it
        // is destroyed.
        setUpWriter(false);
    }
}

void LogImpl::init()
{
    if (isReady()) {
        return;
    }
    // Comes before the cleaning, so this worker's "latest.log" already has a fresh date when old
    // files are looked for.
    setUpWriter(true);
    const QString documents = root();
    // One kind of worker does the cleaning, so the others do not scan the same tree again.
    if (isUiWorker_ && !documents.isEmpty()) {
        startCleaning(logTreePath(documents));
    }
}

LogFileOutput* LogImpl::fileOutput() const
{
    return fileOutput_;
}

void LogImpl::setUpWriter(bool withTimers)
{
    const QString documents = root();
    std::unique_ptr<LogFileOutput> output;
    if (documents.isEmpty()) {
        qWarning().noquote() << "Log: no documents folder, logging to the console only";
    } else {
        QString folderName = logFolderNameOf(workerName_);
        if (folderName.isEmpty()) {
            folderName = startFolderName(isUiWorker_);
        }
        folder_ = QDir(logTreePath(documents)).filePath(folderName);
        output = std::make_unique<LogFileOutput>(folder_, clock());
        if (withTimers) {
            output->start();
        } else {
            output->openWithoutTimers();
        }
        // Taken before the move below, which leaves `output` empty.
        fileOutput_ = output.get();
    }
    // Also done without a documents folder: the writer then gets a null output and prints to the
    // console only.
    setWriter(std::make_unique<LogWriter>(std::move(output)));
}

void LogImpl::startCleaning(const QString& tree)
{
    // Off the UI thread: the tree may be large, and nothing waits for the result.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    cleaning_ = promise->future();
    // The task captures copies and shared pointers, never `this`, because the instance may be gone
    // while it runs. The time is read here, on the calling thread.
    QThreadPool::globalInstance()->start([promise, tree, now = clock().now(), cancelled = cleaningCancelled_] {
        // Pruning first leaves fewer folders for the walk that follows.
        pruneStartFolders(tree, startFoldersKept, *cancelled);
        cleanLogTree(tree, now, *cancelled);
        promise->finish();
    });
}

void LogImpl::setRootForTesting(const QString& root)
{
    const std::lock_guard lock(rootMutex);
    rootForTesting = root;
}

QString LogImpl::root()
{
    {
        // Held only while the text is read and copied; the lookup of the standard folder runs
        // without it.
        const std::lock_guard lock(rootMutex);
        if (!rootForTesting.isEmpty()) {
            return rootForTesting;
        }
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
