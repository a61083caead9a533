#pragma once

#include <QString>

#include <functional>
#include <memory>

class Mailbox;

// A background worker: a thread with its own event loop and its own WorkerContext (not the UI
// worker), installed for the whole life of the loop. The context, with every per-worker instance
// made in it, is destroyed on the thread before the thread ends.
class WorkerThread {
public:
    // `name` is the worker's debug name (may be empty); `start` runs on the new thread, inside its
    // context, before its event loop begins. An error escaping it is logged; the worker keeps running.
    explicit WorkerThread(QString name, std::function<void()> start = {});
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    // Stops the worker and waits for its thread to end.
    ~WorkerThread();

    // Starts the thread; false when it could not be created. Only the first call starts it.
    bool start();

    // Runs `call` on the worker's thread, in its event loop, after the calls posted before it.
    // Calls posted before start() run once the loop begins; false once the worker has ended.
    bool invoke(std::function<void()> call);

    // Ends the event loop and waits for the thread to finish. Calls still queued are dropped.
    void stop();

    const QString& name() const { return name_; }
    bool isRunning() const;

private:
    class Thread;

    QString name_;
    std::shared_ptr<Mailbox> mailbox_;
    std::unique_ptr<Thread> thread_;
    bool started_ = false;
};
