#pragma once

#include "nas_sdk/executor/error_text.h"
#include "nas_sdk/worker/request_dispatch.h"
#include "nas_sdk/worker/tasks_in_flight.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Answers `task` by `service.handle(request)` for the request's type and sends the outcome
// (WorkerTaskSuccess or WorkerTaskError) to the task's reply port. The task is recorded in
// `inFlight` meanwhile; when that is gone before the answer (the service ended and answered
// with an error), nothing more is sent. The service is touched only before the first suspension.
template <class Service, class Requests>
QCoro::Task<> answerService(Service& service, WorkerTask<Requests> task, QString where,
                            std::weak_ptr<TasksInFlight> inFlight)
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
    quint64 key = 0;
    if (const std::shared_ptr<TasksInFlight> tasks = inFlight.lock()) {
        key = tasks->begin([id = task.id, port = task.replyPort, where](const QString& error) {
            port.send(WorkerAnswer<Replies>(WorkerTaskError {id, error, where}));
        });
    }
    QCoro::Task<WorkerAnswer<Replies>> answer = answerOf<Replies>(task.id, std::move(*answering), std::move(where));
    const WorkerAnswer<Replies> message = co_await std::move(answer);
    const std::shared_ptr<TasksInFlight> tasks = inFlight.lock();
    if (!tasks) {
        co_return;
    }
    tasks->finish(key);
    task.replyPort.send(message);
}
