#pragma once

#include "nas_sdk/util/uuid.h"
#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/pending_replies.h"
#include "nas_sdk/worker/typed_port.h"
#include "nas_sdk/worker/worker.h"
#include "nas_sdk/worker/worker_errors.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include <utility>
#include <variant>

// The client of a service that answers the closed set of requests `Requests` (by default the
// framework's RunTask only): Worker's start and join, plus typed asks.
template <class Requests = WorkerRequests>
class ServiceClient : public Worker {
public:
    using Replies = ReplySet<Requests>;
    using Worker::Worker;

    // Sends `request` to the service; gives its reply. Fails with AssertionError when the
    // service's port is not known yet or the service has stopped, with WorkerTaskFailure when the
    // service raised an error or this client ended first. Await it in a statement of its own.
    template <RequestIn<Requests> R>
    QCoro::Task<typename R::Reply> ask(R request)
    {
        // This object is touched only here, before anything is awaited.
        QFuture<AskResult<Replies>> answer = send(Requests(std::move(request)));
        return replyOf<typename R::Reply>(std::move(answer));
    }

    std::size_t pendingTaskCount() const { return pending_.size(); }

    void onMessage(const PortMessage& message) override
    {
        const bool answer = visitAs<WorkerAnswer<Replies>>(message, Overloaded {
            [this](const WorkerTaskSuccess<Replies>& success) { pending_.resolve(success.id, success.result); },
            [this](const WorkerTaskError& failure) {
                pending_.fail(failure.id, AskError {AskError::Kind::failed, failure.error, failure.stackTrace});
            },
        });
        if (!answer) {
            Worker::onMessage(message);
        }
    }

private:
    QFuture<AskResult<Replies>> send(Requests request)
    {
        const SendPort ownPort = replyPort();
        if (!sendPort() || ownPort.isNull()) {
            Completer<AskResult<Replies>> refused;
            refused.complete(AskError {AskError::Kind::unavailable, QStringLiteral("服务未启动"), {}});
            return refused.future();
        }
        auto [id, answer] = pending_.add();
        if (!sendPort()->send(WorkerTask<Requests> {id, std::move(request), ownPort})) {
            pending_.fail(id, AskError {AskError::Kind::unavailable, QStringLiteral("the service has stopped"), {}});
        }
        return answer;
    }

    template <class Reply>
    static QCoro::Task<Reply> replyOf(QFuture<AskResult<Replies>> answer)
    {
        AskResult<Replies> outcome = co_await answer;
        if (!outcome) {
            throwAskError(outcome.error());
        }
        co_return std::get<Reply>(std::move(outcome).value());
    }

    PendingReplies<Replies, QString> pending_ {&Uuid::v4};
};
