#pragma once

#include "nas_sdk/util/completer.h"
#include "nas_sdk/worker/platform_token.h"
#include "nas_sdk/worker/port.h"

#include <QString>

#include <any>

// The messages of the worker framework. All are plain values, copied from worker to worker.

// Empty base of all requests carried in a WorkerTask and of the background services' other
// messages.
struct Message {};

// The common base of the task messages: the task id.
struct WorkerTaskMessage {
    QString id;
};

// A request from a client to a service; the answer goes to `replyPort`. `message` holds a value
// of a type derived from Message.
struct WorkerTask : WorkerTaskMessage {
    WorkerTask(QString taskId, PortMessage request, SendPort reply)
        : WorkerTaskMessage {std::move(taskId)}
        , message(std::move(request))
        , replyPort(std::move(reply))
    {
    }

    PortMessage message;
    SendPort replyPort;
};

// A client's record of a task it posted and has not seen answered; never sent.
struct InternalTask : WorkerTaskMessage {
    explicit InternalTask(QString taskId)
        : WorkerTaskMessage {std::move(taskId)}
    {
    }

    Completer<std::any> completer;
};

// The answer to a task that succeeded; an empty `result` is an answer of nothing.
struct WorkerTaskSuccess : WorkerTaskMessage {
    WorkerTaskSuccess(QString taskId, std::any value)
        : WorkerTaskMessage {std::move(taskId)}
        , result(std::move(value))
    {
    }

    std::any result;
};

// The answer to a task that failed: the error's text and where it was raised.
struct WorkerTaskError : WorkerTaskMessage {
    WorkerTaskError(QString taskId, QString errorText, QString where)
        : WorkerTaskMessage {std::move(taskId)}
        , error(std::move(errorText))
        , stackTrace(std::move(where))
    {
    }

    QString error;
    QString stackTrace;
};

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
