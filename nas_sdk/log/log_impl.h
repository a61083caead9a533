#pragma once

#include "nas_sdk/log/log.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class LogFileOutput;
class WorkerContext;

// The log instance of one worker with its file-system set-up: the worker's folder below
// <documents>/log/brontal, the writer with its console and file outputs, and, in the UI worker
// only, the cleaning of old log files on a background thread.
class LogImpl final : public Log {
public:
    // Makes the instance for the worker and posts its init() to the worker's event loop.
    static std::shared_ptr<LogImpl> start(const WorkerContext& worker);

    LogImpl(QString workerName, bool isUiWorker, Clock& clock);
    ~LogImpl() override;

    // Sets up the writer and completes the readiness signal; in the UI worker, then starts the
    // cleaning of the log tree.
    void init();

    // The worker's log folder (known once init() ran).
    QString folder() const { return folder_; }
    // The file output, or null before init() or without a documents folder.
    LogFileOutput* fileOutput() const;
    // The background cleaning started by init() in the UI worker (an empty future elsewhere).
    QFuture<void> cleaning() const { return cleaning_; }

    // The folder used instead of the user's documents folder; an empty text restores it.
    // Tests point it at a temporary folder before the first log of a worker.
    static void setRootForTesting(const QString& root);
    // The documents folder (or the root set for testing).
    static QString root();

private:
    void setUpWriter(bool withTimers);
    void startCleaning(const QString& tree);

    QString workerName_;
    bool isUiWorker_;
    QString folder_;
    LogFileOutput* fileOutput_ = nullptr; // owned by the writer
    QFuture<void> cleaning_;
    std::shared_ptr<std::atomic_bool> cleaningCancelled_ = std::make_shared<std::atomic_bool>(false);
    QObject eventLoopContext_; // receives the posted init(); its destruction cancels it
};
