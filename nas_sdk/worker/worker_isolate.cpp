/*
 * Ties a service's reachability to its lifetime and answers the framework's own messages. A
 * registering client triggers onTask with nobody awaiting the result, whereas RunTask passes
 * through answerService and handle, so its outcome goes back to the asker.
 */
#include "nas_sdk/worker/worker_isolate.h"

#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/executor/error_text.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/service_answer.h"
#include "nas_sdk/util/type_name.h"
#include "nas_sdk/worker/typed_port.h"

#include <exception>
#include <typeinfo>

WorkerIsolate::WorkerIsolate(const WorkerSendPort& workerSendPort)
    : serviceName_(workerSendPort.name)
    , receivePort_([this](const PortMessage& message) { onMessage(message); })
{
    // Registered before the client is told, so that once the client's start completes, other
    // workers can already find the name.
    PortRegistry::registerPort(serviceName_, receivePort_.sendPort());
    clients_.insert_or_assign(workerSendPort.id, workerSendPort.sendPort);
    sendAs<WorkerClientMessage>(workerSendPort.sendPort, receivePort_.sendPort());
}

WorkerIsolate::~WorkerIsolate()
{
    PortRegistry::removeIfRegistered(serviceName_, receivePort_.sendPort());
    // inFlight_ is released only after this body, and its destructor then sends the remaining
    // errors through the askers' ports, which do not depend on this one.
    receivePort_.close();
}

void WorkerIsolate::onMessage(const PortMessage& message)
{
    if (const auto* registration = std::any_cast<IsolateRegisterMessage>(&message)) {
        clients_.insert_or_assign(registration->id, registration->sendPort);
        runRegistrationHook();
        return;
    }
    if (const auto* task = std::any_cast<WorkerTask<WorkerRequests>>(&message)) {
        // The returned task is dropped on purpose: a QCoro coroutine starts at once and keeps
        // running without its task object.
        answerService(*this, *task, placeOf("onTask"), inFlight());
    }
}

QCoro::Task<> WorkerIsolate::onTask()
{
    co_return;
}

QCoro::Task<Nothing> WorkerIsolate::handle(RunTask)
{
    QCoro::Task<> hook = onTask();
    co_await std::move(hook);
    co_return Nothing();
}

QString WorkerIsolate::placeOf(const char* what) const
{
    return QStringLiteral("at %1::%2 in worker %3")
        .arg(typeName(typeid(*this)), QString::fromUtf8(what), WorkerContext::current().name());
}

// Called before the hook's first suspension; touches the service no more after it.
QCoro::Task<> WorkerIsolate::runRegistrationHook()
{
    try {
        QCoro::Task<> hook = onTask();
        co_await std::move(hook);
    } catch (...) {
        // Not a task: nobody waits for an answer, so the error is the worker's own.
        logUncaughtError(std::current_exception());
    }
}
