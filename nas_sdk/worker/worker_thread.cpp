/*
 * Runs a start function and then an event loop on a thread of its own, with calls from outside
 * delivered through a mailbox shared by both classes here. Stopping quits the loop, joins the
 * thread and closes the mailbox.
 */
#include "nas_sdk/worker/worker_thread.h"

#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/executor/error_text.h"
#include "nas_sdk/worker/mailbox.h"

#include <QThread>

#include <exception>

class WorkerThread::Thread final : public QThread {
public:
    Thread(QString name, std::function<void()> start)
        : name_(std::move(name))
        , start_(std::move(start))
    {
        setObjectName(name_);
    }

    // Set before the thread starts: the mailbox of the calls invoked on this worker.
    void setMailbox(std::shared_ptr<Mailbox> mailbox) { mailbox_ = std::move(mailbox); }

protected:
    void run() override
    {
        // Declared first so that it is destroyed last, on this thread, after the loop has ended
        // and the mailbox is closed.
        WorkerContext context(name_, false);
        // Taken over by this thread, so that whatever the start function holds is released here.
        std::function<void()> start = std::move(start_);
        if (start) {
            try {
                start();
            } catch (...) {
                logUncaughtError(std::current_exception());
            }
            start = nullptr;
        }
        exec();
        mailbox_->close();
    }

private:
    QString name_;
    std::function<void()> start_;
    std::shared_ptr<Mailbox> mailbox_;
};

WorkerThread::WorkerThread(QString name, std::function<void()> start)
    : name_(std::move(name))
    , thread_(std::make_unique<Thread>(name_, std::move(start)))
{
    // The mailbox is opened on the thread object, so it can only be made once that exists.
    mailbox_ = Mailbox::open(thread_.get());
    thread_->setMailbox(mailbox_);
}

WorkerThread::~WorkerThread()
{
    stop();
}

bool WorkerThread::start()
{
    if (!started_) {
        started_ = true;
        thread_->start();
    }
    // A thread that has already finished also counts as started.
    return thread_->isRunning() || thread_->isFinished();
}

bool WorkerThread::invoke(std::function<void()> call)
{
    return mailbox_->post(std::move(call));
}

void WorkerThread::stop()
{
    thread_->quit();
    thread_->wait();
    // Also covers a worker that was never started, whose run() did not close the mailbox.
    mailbox_->close();
}

bool WorkerThread::isRunning() const
{
    return thread_->isRunning();
}
