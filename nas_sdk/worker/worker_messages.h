#pragma once

#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/platform_token.h"
#include "nas_sdk/worker/port.h"

#include <QString>

#include <variant>

// The messages of the worker framework. All are plain values, copied from worker to worker.

// The empty base of the background services' own messages (requests need none: they are the
// alternatives of their service's request set).
struct Message {};

// A request from a client to a service, one of the service's closed set `Requests` (a
// std::variant of request types, each naming its Reply); the answer goes to `replyPort`.
template <class Requests>
struct WorkerTask {
    QString id;
    Requests message;
    SendPort replyPort;
};

// The answer to a task that succeeded: the reply of the task's request, one of the service's
// reply set (Nothing is an answer of nothing).
template <class Replies>
struct WorkerTaskSuccess {
    QString id;
    Replies result;
};

// The answer to a task that failed: the error's text and where it was raised.
struct WorkerTaskError {
    QString id;
    QString error;
    QString stackTrace;
};

// What a client's port receives for its tasks.
template <class Replies>
using WorkerAnswer = std::variant<WorkerTaskSuccess<Replies>, WorkerTaskError>;

// The one request every service answers: run its hook (WorkerIsolate::onTask).
struct RunTask {
    using Reply = Nothing;
};
using WorkerRequests = std::variant<RunTask>;

// The starting client of a service: its id, the service name and the client's reply port.
struct WorkerSendPort {
    QString id;
    QString name;
    SendPort sendPort;
};

// The start argument of a service worker, from the UI worker.
struct WorkerInitMessage {
    PlatformToken token;
    WorkerSendPort sendPort;
};

// A client on another worker announcing itself to a running service.
struct IsolateRegisterMessage : Message {
    IsolateRegisterMessage(QString clientId, SendPort reply)
        : id(std::move(clientId))
        , sendPort(std::move(reply))
    {
    }

    QString id;
    SendPort sendPort;
};

// The start argument of the server manager's worker.
struct IsolateInitMessage {
    PlatformToken token;
    SendPort sendPort;
};

// A client on another worker announcing itself to the server manager.
struct IsolateRegisterListener {
    QString id;
    SendPort sendPort;
};

// Sent by a service worker to its starting client when building the service failed, so that
// the client's start fails instead of waiting for ever.
struct WorkerStartError {
    QString error;
};

// What a client's port receives from the framework: the service's port once it is up, or the
// failure to build the service.
using WorkerClientMessage = std::variant<SendPort, WorkerStartError>;
