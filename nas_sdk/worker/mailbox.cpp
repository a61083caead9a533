#include "nas_sdk/worker/mailbox.h"

#include "nas_sdk/executor/error_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <exception>

namespace {

QEvent::Type mailboxEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class MailboxEvent final : public QEvent {
public:
    explicit MailboxEvent(std::function<void()> call)
        : QEvent(mailboxEventType())
        , call_(std::move(call))
    {
    }

    std::function<void()> takeCall() { return std::move(call_); }

private:
    std::function<void()> call_;
};

} // namespace

// The QObject living in the mailbox's thread that receives the posted calls. Qt drops the events
// still queued for it when it is deleted.
class Mailbox::Receiver final : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != mailboxEventType()) {
            return QObject::event(event);
        }
        if (closed_) {
            return true;
        }
        const std::function<void()> call = static_cast<MailboxEvent*>(event)->takeCall();
        ++delivering_;
        try {
            call();
        } catch (...) {
            // An error escaping a message handler must not unwind through the event loop.
            logUncaughtError(std::current_exception());
        }
        --delivering_;
        return true;
    }

    void markClosed() { closed_ = true; }
    bool isDelivering() const { return delivering_ > 0; }

private:
    std::atomic<bool> closed_ = false;
    std::atomic<int> delivering_ = 0;
};

void Mailbox::ReceiverDeleter::operator()(Receiver* receiver) const
{
    receiver->markClosed();
    const QThread* owner = receiver->thread();
    const bool ownerGone = owner == nullptr || !owner->isRunning();
    const bool onOwner = owner == QThread::currentThread();
    if ((onOwner && !receiver->isDelivering()) || (!onOwner && ownerGone)) {
        delete receiver;
    } else {
        // Closed from inside one of its own deliveries, or from another thread while the owner
        // still runs: its own loop deletes it.
        receiver->deleteLater();
    }
}

Mailbox::Mailbox(QThread* thread)
    : receiver_(new Receiver)
{
    if (thread != nullptr && thread != receiver_->thread()) {
        receiver_->moveToThread(thread);
    }
}

std::shared_ptr<Mailbox> Mailbox::open(QThread* thread)
{
    return std::shared_ptr<Mailbox>(new Mailbox(thread));
}

Mailbox::~Mailbox()
{
    close();
}

bool Mailbox::post(std::function<void()> call)
{
    const std::lock_guard lock(mutex_);
    if (!receiver_) {
        return false;
    }
    // The receiver is deleted only after it left receiver_ under this lock, so it is alive here.
    QCoreApplication::postEvent(receiver_.get(), new MailboxEvent(std::move(call)));
    return true;
}

void Mailbox::close()
{
    std::unique_ptr<Receiver, ReceiverDeleter> closing;
    {
        const std::lock_guard lock(mutex_);
        closing = std::move(receiver_);
    }
}

bool Mailbox::isClosed() const
{
    const std::lock_guard lock(mutex_);
    return !receiver_;
}
