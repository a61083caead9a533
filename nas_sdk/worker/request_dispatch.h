#pragma once

#include "nas_sdk/executor/error_text.h"
#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace request_dispatch_detail {

template <class Replies, class Reply>
QCoro::Task<Replies> widen(QCoro::Task<Reply> answering)
{
    Reply reply = co_await std::move(answering);
    co_return Replies(std::in_place_type<Reply>, std::move(reply));
}

} // namespace request_dispatch_detail

// Answers `request`, one of the closed set `Requests`, by `handler(request)`, which must give
// QCoro::Task<R::Reply> for every request type R of the set (a missing one does not compile).
// The handler is called before this returns.
template <class Requests, class Handler>
QCoro::Task<ReplySet<Requests>> dispatchRequest(Handler&& handler, Requests request)
{
    using Replies = ReplySet<Requests>;
    return std::visit(
        [&handler](auto& alternative) -> QCoro::Task<Replies> {
            using R = std::decay_t<decltype(alternative)>;
            using Reply = typename R::Reply;
            static_assert(std::is_same_v<std::invoke_result_t<Handler&, R>, QCoro::Task<Reply>>,
                          "the handler of a request gives a task of its reply");
            QCoro::Task<Reply> answering = handler(std::move(alternative));
            return request_dispatch_detail::widen<Replies, Reply>(std::move(answering));
        },
        request);
}

// Awaits the answer of task `id` and turns it into the message for the asker: the reply, or the
// error raised with `where` as its place.
template <class Replies>
QCoro::Task<WorkerAnswer<Replies>> answerOf(QString id, QCoro::Task<Replies> answering, QString where)
{
    std::exception_ptr failure;
    try {
        Replies reply = co_await std::move(answering);
        co_return WorkerAnswer<Replies>(WorkerTaskSuccess<Replies> {std::move(id), std::move(reply)});
    } catch (...) {
        failure = std::current_exception();
    }
    co_return WorkerAnswer<Replies>(WorkerTaskError {std::move(id), errorText(failure), std::move(where)});
}
