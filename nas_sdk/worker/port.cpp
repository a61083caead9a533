#include "nas_sdk/worker/port.h"

#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/mailbox.h"

#include <atomic>

namespace port_detail {

// Shared by a receive port and every copy of its send port. The handler is touched only on the
// owner's thread; `closed` is also read by senders.
struct PortCore {
    std::shared_ptr<Mailbox> mailbox;
    std::atomic<bool> closed = false;
    ReceivePort::Handler handler;

    void deliver(const PortMessage& message) const
    {
        if (closed || !handler) {
            return;
        }
        // A copy, so that the handler may close the port or replace its handler while it runs.
        const ReceivePort::Handler current = handler;
        current(message);
    }
};

} // namespace port_detail

namespace {

// The mailbox through which every port of one worker receives; closed with the worker's context.
class WorkerPortInbox {
public:
    WorkerPortInbox()
        : mailbox_(Mailbox::open())
    {
    }
    WorkerPortInbox(const WorkerPortInbox&) = delete;
    WorkerPortInbox& operator=(const WorkerPortInbox&) = delete;
    ~WorkerPortInbox() { mailbox_->close(); }

    const std::shared_ptr<Mailbox>& mailbox() const { return mailbox_; }

private:
    std::shared_ptr<Mailbox> mailbox_;
};

} // namespace

SendPort::SendPort(std::shared_ptr<port_detail::PortCore> core)
    : core_(std::move(core))
{
}

bool SendPort::send(PortMessage message) const
{
    if (!core_ || core_->closed) {
        return false;
    }
    return core_->mailbox->post([core = core_, message = std::move(message)] { core->deliver(message); });
}

ReceivePort::ReceivePort()
    : core_(std::make_shared<port_detail::PortCore>())
{
    core_->mailbox = WorkerContext::current().local<WorkerPortInbox>().mailbox();
}

ReceivePort::ReceivePort(Handler handler)
    : ReceivePort()
{
    listen(std::move(handler));
}

ReceivePort::~ReceivePort()
{
    close();
}

void ReceivePort::listen(Handler handler)
{
    core_->handler = std::move(handler);
}

SendPort ReceivePort::sendPort() const
{
    return SendPort(core_);
}

void ReceivePort::close()
{
    core_->closed = true;
    core_->handler = nullptr;
}

bool ReceivePort::isClosed() const
{
    return core_->closed;
}
