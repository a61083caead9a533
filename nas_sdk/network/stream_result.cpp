/*
 * Turns the outcome of a streamed GET into log text, where the free-text messages pass through
 * redaction while the end, status and byte count are printed as they are.
 */
#include "nas_sdk/network/stream_result.h"

#include "nas_sdk/log/redaction.h"

QString toString(StreamEnd end)
{
    switch (end) {
    case StreamEnd::done:
        return QStringLiteral("done");
    case StreamEnd::cancelled:
        return QStringLiteral("cancelled");
    case StreamEnd::httpError:
        return QStringLiteral("httpError");
    case StreamEnd::transportFailed:
        return QStringLiteral("transportFailed");
    case StreamEnd::receiverFailed:
        return QStringLiteral("receiverFailed");
    }
    // Reached only by a value outside the named ends, such as a cast integer, which is then
    // reported as a failure.
    return QStringLiteral("transportFailed");
}

QString StreamResult::toString() const
{
    // The leading :: is needed: inside this member a plain toString would find the member itself,
    // which takes no argument.
    QString text = QStringLiteral("StreamResult(end: ") + ::toString(end) + QStringLiteral(", httpStatus: ")
                   + (httpStatus ? QString::number(*httpStatus) : QStringLiteral("null")) + QStringLiteral(", received: ")
                   + QString::number(received);
    if (failure) {
        text += QStringLiteral(", failure: ") + ::toString(failure->kind) + QStringLiteral(" ")
                + Redaction::redactText(failure->message);
    }
    if (!message.isEmpty()) {
        text += QStringLiteral(", message: ") + Redaction::redactText(message);
    }
    return text + QLatin1Char(')');
}
