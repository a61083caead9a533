#pragma once

#include <functional>
#include <memory>
#include <mutex>

class QThread;

// Delivers calls, in the order they were posted, to the event loop of one thread.
//
// Posting is safe from any thread. Once the mailbox is closed, later posts are refused and calls
// still waiting in the queue are dropped, so a sender never reaches an owner that has gone.
// Shared by every sender through a std::shared_ptr; closed by its owner.
class Mailbox {
public:
    // A mailbox delivering to `thread` (the calling thread when null). Made on the calling thread;
    // a thread that has not started yet receives its calls once its event loop runs.
    static std::shared_ptr<Mailbox> open(QThread* thread = nullptr);

    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;
    ~Mailbox();

    // Queues `call` for the mailbox's thread; false (and the call dropped) once it is closed.
    bool post(std::function<void()> call);

    // Refuses later posts and drops the queued ones. Call it on the mailbox's thread, or once that
    // thread has ended; a call that is being delivered finishes first.
    void close();
    bool isClosed() const;

private:
    class Receiver;
    struct ReceiverDeleter {
        void operator()(Receiver* receiver) const;
    };

    explicit Mailbox(QThread* thread);

    mutable std::mutex mutex_;
    std::unique_ptr<Receiver, ReceiverDeleter> receiver_;
};
