#pragma once

#include "nas_sdk/util/result.h"

#include <QString>

#include <optional>

// One message of the QR-code confirmation socket: a JSON text whose `data` object tells what the
// phone did with the code.
struct QrConfirmation {
    enum class Action { accept, reject, other };

    Action action = Action::other;
    // With `accept`: the session of the confirmation (`login_sid`), the device serial (`nas`)
    // and the account type (`account_type`).
    std::optional<QString> loginSid;
    QString nas;
    std::optional<QString> accountType;

    // The message read; an error text when it is no JSON object, its `data` is no object, or
    // (for "accept") `nas` is no text or `login_sid` or `account_type` is neither text nor null.
    static Result<QrConfirmation, QString> fromMessage(const QString& message);

    // The message for a log line: `login_sid` left out and every other secret masked; the
    // text itself, masked, when it is no JSON.
    static QString logFormOf(const QString& message);
};
