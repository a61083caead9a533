#pragma once

#include "nas_sdk/worker/pending_replies.h"

#include <QString>

#include <stdexcept>

// A broken precondition of the worker framework, such as joining a service that has not been
// started ("服务未启动").
class AssertionError : public std::logic_error {
public:
    explicit AssertionError(const QString& message)
        : std::logic_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

// The failure of a task answered by a service with WorkerTaskError: the service's error text and
// where it happened.
class WorkerTaskFailure : public std::runtime_error {
public:
    WorkerTaskFailure(QString error, QString stackTrace)
        : std::runtime_error(error.toStdString())
        , error_(std::move(error))
        , stackTrace_(std::move(stackTrace))
    {
    }

    const QString& error() const { return error_; }
    const QString& stackTrace() const { return stackTrace_; }

private:
    QString error_;
    QString stackTrace_;
};

// Raises the error of an ask that got no reply: AssertionError when the service could not be
// reached, WorkerTaskFailure when it failed or the asker ended first.
[[noreturn]] inline void throwAskError(const AskError& error)
{
    if (error.kind == AskError::Kind::unavailable) {
        throw AssertionError(error.error);
    }
    throw WorkerTaskFailure(error.error, error.where);
}
