/*
 * Reads the text frames of the push channel, fires the matching events on the bus and builds the
 * heartbeat. Decoding comes first and checks only the object and its code; publishing takes that
 * result and checks status and data. Both report a bad frame as an error text.
 */
#include "nas_sdk/notification/push_message.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/notification/download_progress_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/notification/other_message_event.h"
#include "nas_sdk/notification/usb_changed_event.h"
#include "nas_sdk/util/json_depth.h"

namespace PushMessage {

namespace {

// Treats an absent member and a null one alike. The pointer leads into `object` and holds only
// while that object lives unchanged.
const Json* member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

} // namespace

Result<Decoded, QString> decode(const QString& text)
{
    Json object = JsonDepth::parse(text.toStdString());
    if (object.is_discarded()) {
        return QStringLiteral("not JSON");
    }
    if (!object.is_object()) {
        return QStringLiteral("not a JSON object");
    }
    QString msg;
    if (const Json* code = member(object, "msg")) {
        if (!code->is_string()) {
            return QStringLiteral("msg is not text");
        }
        msg = QString::fromStdString(code->get_ref<const std::string&>());
    }
    // The code was copied into `msg` before this move, so it does not depend on the object's old
    // place.
    return Decoded {std::move(object), std::move(msg)};
}

Result<void, QString> publish(const Decoded& notice)
{
    Log::i(QStringLiteral("WebSocket received message: ") + LogForm::body(notice.object));
    if (const Json* status = member(notice.object, "status"); status != nullptr && !status->is_boolean()) {
        return QStringLiteral("status is not a boolean");
    }
    // A lasting null value takes the place of absent data, so the shape tests below simply fail
    // without a pointer check.
    static const Json absent;
    const Json* found = member(notice.object, "data");
    const Json& data = found != nullptr ? *found : absent;

    if (notice.msg == thirdAppCode) {
        // Data of the wrong shape is dropped without an error, and does not fall through to
        // OtherMessageEvent.
        if (data.is_object()) {
            NasEventBus::fire(push::DownloadProgressEvent(SdkDownloadProgress(data)));
        }
    } else if (notice.msg == usbChangedCode) {
        if (data.is_string() && !data.get_ref<const std::string&>().empty()) {
            NasEventBus::fire(push::UsbChangedEvent(QString::fromStdString(data.get_ref<const std::string&>())));
        }
    } else if (data.is_object()) {
        NasEventBus::fire(push::OtherMessageEvent(notice.msg));
    }
    return {};
}

Json heartbeat(qint64 timestampMs)
{
    Json ping = Json::object();
    ping["type"] = "ping";
    ping["timestamp"] = timestampMs;
    return ping;
}

} // namespace PushMessage
