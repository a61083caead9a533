#pragma once

// The outcome of an ask as one text, so that tests can compare answers and failures alike.

#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/worker_errors.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <type_traits>
#include <utility>

namespace ask_outcome {

inline QString textOf(const QString& reply) { return reply; }
inline QString textOf(const Nothing&) { return QStringLiteral("nothing"); }
inline QString textOf(int reply) { return QString::number(reply); }

// The reply's text, "error: <text> @ <place>" for a failure, "refused: <text>" for an ask that
// could not be sent.
template <class T>
QCoro::Task<QString> describe(QCoro::Task<T> asking)
{
    try {
        T reply = co_await std::move(asking);
        co_return textOf(reply);
    } catch (const WorkerTaskFailure& failure) {
        co_return QStringLiteral("error: ") + failure.error() + QStringLiteral(" @ ") + failure.stackTrace();
    } catch (const AssertionError& refusal) {
        co_return QStringLiteral("refused: ") + refusal.message();
    }
}

// Runs the calling worker's event loop until `asking` has finished; gives describe()'s text.
template <class T>
QString waitForOutcome(QCoro::Task<T> asking)
{
    QCoro::Task<QString> described = describe(std::move(asking));
    return QCoro::waitFor(described);
}

} // namespace ask_outcome
