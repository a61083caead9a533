#pragma once

#include "nas_sdk/worker/error_text.h"
#include "nas_sdk/worker/request_dispatch.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>

// Answers `task` by `service.handle(request)` for the request's type and sends the outcome
// (WorkerTaskSuccess or WorkerTaskError) to the task's reply port. The service is touched only
// before the first suspension.
template <class Service, class Requests>
QCoro::Task<> answerService(Service& service, WorkerTask<Requests> task, QString where)
{
    using Replies = ReplySet<Requests>;
    std::optional<QCoro::Task<Replies>> answering;
    try {
        answering.emplace(dispatchRequest<Requests>(
            [&service](auto request) { return service.handle(std::move(request)); }, std::move(task.message)));
    } catch (...) {
        task.replyPort.send(WorkerAnswer<Replies>(WorkerTaskError {task.id, errorText(std::current_exception()), where}));
        co_return;
    }
    QCoro::Task<WorkerAnswer<Replies>> answer = answerOf<Replies>(task.id, std::move(*answering), std::move(where));
    const WorkerAnswer<Replies> message = co_await std::move(answer);
    task.replyPort.send(message);
}
