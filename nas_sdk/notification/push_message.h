#pragma once

#include "nas_sdk/util/result.h"

#include <nlohmann/json.hpp>

#include <QString>

// The notices of the push channel: text frames holding one JSON object {msg, status, data}.
namespace PushMessage {

using Json = nlohmann::ordered_json;

// The code of the portal's acknowledgement of a heartbeat.
inline const QString ackPing = QStringLiteral("ack_ping");
inline const QString thirdAppCode = QStringLiteral("MSG_THIRD_APP");
inline const QString usbChangedCode = QStringLiteral("MSG_USB_CHANGED");

// One frame read as a JSON object, with its code (`msg`; "" when absent or null).
struct Decoded {
    Json object;
    QString msg;
};

// The frame's object and code; an error when the text is no JSON object or its `msg` is no text.
Result<Decoded, QString> decode(const QString& text);

// Publishes the notice's event on the worker's bus, when its data has the shape its code needs:
// "MSG_THIRD_APP" with an object gives a DownloadProgressEvent, "MSG_USB_CHANGED" with a
// non-empty text a UsbChangedEvent, any other code with an object an OtherMessageEvent.
// Logs the notice (secrets masked) first. An error, publishing nothing, when `status` is
// present but not a boolean.
Result<void, QString> publish(const Decoded& notice);

// The heartbeat the client sends: {type: "ping", timestamp: milliseconds since the epoch}.
Json heartbeat(qint64 timestampMs);

} // namespace PushMessage
