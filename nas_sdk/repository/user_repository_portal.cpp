// The repository's own socket to the cloud portal, which reports USB changes of the signed-in

#include "nas_sdk/util/json_depth.h"
// device. It lives from the home window's building until sign-out; building it again closes the
// earlier one first. There is no reconnect.
#include "nas_sdk/repository/user_repository.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/repository/address_session.h"
#include "nas_sdk/repository/portal_usb_changed_event.h"
#include "nas_sdk/struct/json_text.h"

#include <nlohmann/json.hpp>

#include <QWebSocket>

namespace {

using Json = nlohmann::ordered_json;

const QString usbChangedMsg = QStringLiteral("MSG_USB_CHANGED");

// A member that is absent yields the text "null" and not an empty string, so a message without
// "msg" is logged as "null" and then fails the comparison with usbChangedMsg.
QString memberText(const Json& message, std::string_view key)
{
    const Json* member = JsonText::find(message, key);
    return member != nullptr ? JsonText::textOf(*member) : QStringLiteral("null");
}

} // namespace

void UserRepository::initWebSocketFunction()
{
    if (!isLogin()) {
        return;
    }
    // Closing comes before the new opening starts, because openPortalSocket first waits for the
    // endpoints and the earlier session's socket would otherwise stay open during that wait. The
    // returned task is not awaited; it runs on by itself, with its own copy of the session id.
    portalSocket_.close();
    openPortalSocket(sid());
}

QCoro::Task<> UserRepository::openPortalSocket(QString sessionId)
{
    // The ticket is taken before the first suspension and lives in the coroutine's frame, so it
    // can be asked after the wait even when the repository is gone. The check below must test it
    // first, since isLogin() and sid() read members.
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    // Signed out, or another user, meanwhile: this socket is no longer wanted.
    if (!alive || !isLogin() || sid() != sessionId) {
        co_return;
    }
    const QString address = QStringLiteral("wss://") + endpoints->originServer() + portalSocketPath
                            + QStringLiteral("?sid=") + AddressSession::encoded(sessionId);
    Log::i(QStringLiteral("initWebSocket: ") + Redaction::redactText(address));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        Log::e(QStringLiteral("initWebSocket error :not an address: ") + Redaction::redactText(address));
        co_return;
    }
    QWebSocket& socket = portalSocket_.open(url);
    QWebSocket* const opened = &socket;
    // With this as the context object, Qt drops the connection when the repository is destroyed,
    // so the lambda cannot run on a dead object.
    connect(opened, &QWebSocket::textMessageReceived, this, [this](const QString& message) { onPortalMessage(message); });
    connect(opened, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [opened](QAbstractSocket::SocketError) {
            Log::e(QStringLiteral("initWebSocket error :") + Redaction::redactText(opened->errorString()));
        });
}

void UserRepository::onPortalMessage(const QString& message)
{
    const Json json = JsonDepth::parse(message.toStdString());
    // Text that could not be parsed arrives as a discarded value, not as an exception; arrays and
    // bare values are turned away too, as the lookups below need an object.
    if (json.is_discarded() || !json.is_object()) {
        Log::e(QStringLiteral("initWebSocket error :the message is no JSON object"));
        return;
    }
    const QString msg = memberText(json, "msg");
    Log::e(QStringLiteral("portal socket msg: ") + msg + QStringLiteral(", status: ") + memberText(json, "status"));
    if (msg != usbChangedMsg) {
        return;
    }
    const Json* data = JsonText::find(json, "data");
    if (data == nullptr || !data->is_string()) {
        Log::e(QStringLiteral("initWebSocket error :the USB notice's data is no text"));
        return;
    }
    const QString usb = QString::fromStdString(data->get<std::string>());
    // The event carries none of the text, so listeners learn only that something changed. A notice
    // with "data": "" is logged but fires nothing.
    if (!usb.isEmpty()) {
        NasEventBus::fire(PortalUsbChangedEvent());
    }
    Log::e(QStringLiteral("portal socket USB data: ") + Redaction::redactText(usb));
}
