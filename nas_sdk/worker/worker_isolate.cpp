#include "nas_sdk/worker/worker_isolate.h"

#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/error_text.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/type_name.h"

#include <exception>
#include <typeinfo>

WorkerIsolate::WorkerIsolate(const WorkerSendPort& workerSendPort)
    : serviceName_(workerSendPort.name)
    , receivePort_([this](const PortMessage& message) { onMessage(message); })
{
    PortRegistry::registerPort(serviceName_, receivePort_.sendPort());
    clients_.insert_or_assign(workerSendPort.id, workerSendPort.sendPort);
    workerSendPort.sendPort.send(receivePort_.sendPort());
}

WorkerIsolate::~WorkerIsolate()
{
    PortRegistry::removeIfRegistered(serviceName_, receivePort_.sendPort());
    receivePort_.close();
}

void WorkerIsolate::onMessage(const PortMessage& message)
{
    if (const auto* registration = std::any_cast<IsolateRegisterMessage>(&message)) {
        clients_.insert_or_assign(registration->id, registration->sendPort);
        runRegistrationHook();
        return;
    }
    if (const auto* task = std::any_cast<WorkerTask>(&message)) {
        answerTask(*task);
    }
}

QCoro::Task<std::any> WorkerIsolate::onTask()
{
    co_return std::any();
}

// Neither coroutine touches the service after its first suspension: the hook is called before.
QCoro::Task<> WorkerIsolate::runRegistrationHook()
{
    try {
        co_await onTask();
    } catch (...) {
        // Not a task: nobody waits for an answer, so the error is the worker's own.
        logUncaughtError(std::current_exception());
    }
}

QCoro::Task<> WorkerIsolate::answerTask(WorkerTask task)
{
    const QString where = QStringLiteral("at %1::onTask in worker %2")
                              .arg(typeName(typeid(*this)), WorkerContext::current().name());
    std::any result;
    std::exception_ptr failure;
    try {
        result = co_await onTask();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        task.replyPort.send(WorkerTaskError(task.id, errorText(failure), where));
    } else {
        task.replyPort.send(WorkerTaskSuccess(task.id, std::move(result)));
    }
}
