#pragma once

#include "nas_sdk/worker/port.h"
#include "nas_sdk/worker/tasks_in_flight.h"
#include "nas_sdk/worker/worker_messages.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <variant>

// The service side of a named background service, living on the service's own worker (built
// there by the entry given to Worker::initIsolate). Its port is registered under the service
// name for as long as the service lives, so that clients on any worker can join it.
class WorkerIsolate {
public:
    // Registers the service (replacing a stale registration of the name) and sends the service's
    // port to the starting client.
    explicit WorkerIsolate(const WorkerSendPort& workerSendPort);
    WorkerIsolate(const WorkerIsolate&) = delete;
    WorkerIsolate& operator=(const WorkerIsolate&) = delete;
    // Removes the registration, if it is still this service's, and closes the port; tasks still
    // being answered are answered with an error.
    virtual ~WorkerIsolate();

    // The handler of the service's port: IsolateRegisterMessage records the client and runs
    // onTask(); a WorkerTask of RunTask runs onTask() and answers the task's reply port with
    // WorkerTaskSuccess (nothing) or WorkerTaskError (the error caught). Anything else is
    // ignored; ServiceIsolate adds the service's own requests.
    virtual void onMessage(const PortMessage& message);

    // The service's hook; the base completes with nothing.
    virtual QCoro::Task<> onTask();

    // Answers RunTask (for dispatchRequest).
    QCoro::Task<Nothing> handle(RunTask request);

    const QString& serviceName() const { return serviceName_; }
    SendPort sendPort() const { return receivePort_.sendPort(); }
    // The reply port of every client that announced itself, by client id.
    const std::map<QString, SendPort>& clients() const { return clients_; }

    // How many tasks are being answered.
    std::size_t tasksInFlight() const { return inFlight_->size(); }

protected:
    // "at <class>::<what> in worker <name>": where an error of this service was raised.
    QString placeOf(const char* what) const;
    // The tasks being answered; those left when the service ends are answered with an error.
    std::weak_ptr<TasksInFlight> inFlight() const { return inFlight_; }

private:
    QCoro::Task<> runRegistrationHook();

    QString serviceName_;
    std::map<QString, SendPort> clients_;
    std::shared_ptr<TasksInFlight> inFlight_ = std::make_shared<TasksInFlight>();
    ReceivePort receivePort_;
};
