/*
 * Carries messages and their answers between two ends that know each other only through C function
 * pointers. send() files the answer callback under a fresh id and calls the peer's deliver
 * function; the peer queues the message for its handler, whose answer comes back with the same id
 * and is queued again before the callback runs. Queued work holds the shared state weakly, so it
 * lapses once the messenger is gone. Both ends must be connected before messages and answers can
 * flow both ways.
 */
#include "host/channel/binary_messenger.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>

#include <utility>

struct BinaryMessenger::State {
    // Itself, for work posted to later turns.
    std::weak_ptr<State> self;
    QHash<QString, Handler> handlers;
    QHash<std::uint64_t, Reply> pending;
    std::optional<NasMessengerEndpoint> peer;
    // Ids start at 1 because 0 on the link means that no answer is wanted. Two sends with
    // callbacks get 1 and 2; a send without one uses 0 and leaves the counter alone.
    std::uint64_t nextId = 1;
};

namespace {

using State = BinaryMessenger::State;
using Reply = BinaryMessenger::Reply;
using Handler = BinaryMessenger::Handler;

// Runs `work` in a later turn on the main thread, unless the state is gone by then.
template <class Work>
void later(const std::weak_ptr<State>& weak, Work work)
{
    // Without an application object there is no event loop to post to, so the work is dropped.
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [weak, work = std::move(work)]() mutable {
            if (auto state = weak.lock()) {
                work(*state);
            }
        },
        Qt::QueuedConnection);
}

// The peer calls in only while it is connected, and the messenger detaches itself from the
// peer before its state goes, so `self` is always a live state here.
std::weak_ptr<State> weakOf(void* self)
{
    return static_cast<State*>(self)->self;
}

void sendReply(State& state, std::uint64_t replyId, const std::optional<QByteArray>& answer)
{
    // The peer may have detached between the message and its answer; the answer then has nowhere
    // to go.
    if (replyId == 0 || !state.peer) {
        return;
    }
    const NasMessengerEndpoint& peer = *state.peer;
    if (answer) {
        // The last argument tells an empty answer (size 0, handled 1) from the answer of no
        // handler (size 0, handled 0).
        peer.reply(peer.self, replyId, answer->constData(), static_cast<std::size_t>(answer->size()), 1);
    } else {
        peer.reply(peer.self, replyId, nullptr, 0, 0);
    }
}

void deliverMessage(void* self, const char* channel, const char* data, std::size_t size, std::uint64_t replyId)
{
    QString name = QString::fromUtf8(channel);
    QByteArray message(data, static_cast<qsizetype>(size)); // a copy of the caller's bytes
    const std::weak_ptr<State> weak = weakOf(self);
    later(weak, [weak, name = std::move(name), message = std::move(message), replyId](State& state) {
        // The handler is looked up when the turn runs, not on arrival, so one installed in between
        // still gets the message.
        const auto handler = state.handlers.constFind(name);
        if (handler == state.handlers.cend() || !*handler) {
            sendReply(state, replyId, std::nullopt);
            return;
        }
        // The handler may answer now or later; the answer goes out only while this end lives.
        Reply reply = [weak, replyId, answered = std::make_shared<bool>(false)](std::optional<QByteArray> answer) {
            if (std::exchange(*answered, true)) {
                return;
            }
            if (auto alive = weak.lock()) {
                sendReply(*alive, replyId, answer);
            }
        };
        // The handler may replace or remove itself through setMessageHandler() while it runs; the
        // copy keeps its captures alive until it returns.
        const Handler copy = *handler;
        copy(message, std::move(reply));
    });
}

void deliverReply(void* self, std::uint64_t replyId, const char* data, std::size_t size, int handled)
{
    std::optional<QByteArray> answer;
    if (handled != 0) {
        answer = QByteArray(data, static_cast<qsizetype>(size));
    }
    later(weakOf(self), [replyId, answer = std::move(answer)](State& state) {
        // take() removes the entry before the callback runs, so a second answer with this id, or
        // one for an unknown id, yields an empty function and is ignored.
        Reply reply = state.pending.take(replyId);
        if (reply) {
            reply(answer);
        }
    });
}

void detachPeer(void* self)
{
    // Runs at once, not in a later turn: the peer's pointer must not be used after this call
    // returns. The dropped callbacks are never called.
    if (auto state = weakOf(self).lock()) {
        state->peer.reset();
        state->pending.clear();
    }
}

} // namespace

BinaryMessenger::BinaryMessenger()
    : state_(std::make_shared<State>())
{
    state_->self = state_;
}

BinaryMessenger::~BinaryMessenger()
{
    if (state_->peer) {
        // The endpoint is copied and the member cleared before the call, so this end already
        // counts as unconnected while the peer detaches.
        const NasMessengerEndpoint peer = *state_->peer;
        state_->peer.reset();
        peer.detach(peer.self);
    }
}

NasMessengerEndpoint BinaryMessenger::endpoint() const
{
    return NasMessengerEndpoint {state_.get(), deliverMessage, deliverReply, detachPeer};
}

void BinaryMessenger::connectPeer(const NasMessengerEndpoint& peer)
{
    state_->peer = peer;
}

bool BinaryMessenger::hasPeer() const
{
    return state_->peer.has_value();
}

void BinaryMessenger::setMessageHandler(const QString& channel, Handler handler)
{
    if (handler) {
        state_->handlers.insert(channel, std::move(handler));
    } else {
        state_->handlers.remove(channel);
    }
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message, Reply onReply)
{
    if (!state_->peer) {
        if (onReply) {
            // The callback never runs inside send(), with or without a peer, so callers can rely
            // on one order of events.
            later(state_, [onReply = std::move(onReply)](State&) { onReply(std::nullopt); });
        }
        return;
    }
    std::uint64_t replyId = 0;
    if (onReply) {
        replyId = state_->nextId++;
        // Filed before the message goes out, so the answer finds its callback whenever it arrives.
        state_->pending.insert(replyId, std::move(onReply));
    }
    const QByteArray name = channel.toUtf8();
    const NasMessengerEndpoint peer = *state_->peer;
    peer.deliver(peer.self, name.constData(), message.constData(), static_cast<std::size_t>(message.size()), replyId);
}
