// The QR-code sign-in: the code, its one-second ticker with the expiry on the 60th tick, and the
// confirmation socket on which the phone accepts or refuses the code.
//
// Each code shown gets a number; its socket answers only for that code. A new code, the page
// closing (resetTimer) and the expiry close the earlier socket, and a message that still arrives
// for a code that is no longer current, or after it expired, is ignored.
#include "nas_sdk/repository/user_repository.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/repository/user_login_events.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QWebSocket>

#include <exception>

namespace {

// Only a secure socket on the configured portal's host may carry a confirmation, which signs
// the computer in.
bool isPortalSocketAddress(const QUrl& address, const QString& portalHost)
{
    const QString allowedHost = QUrl(QStringLiteral("https://") + portalHost).host();
    return address.isValid() && address.scheme() == QLatin1String("wss") && !address.host().isEmpty()
           && address.host().compare(allowedHost, Qt::CaseInsensitive) == 0;
}

} // namespace

bool UserRepository::isQrCodeTimerActive() const
{
    return qrCodeTimer_ != nullptr && qrCodeTimer_->isActive();
}

QCoro::Task<> UserRepository::handleScan()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QCoro::Task<SdkResponse<SdkLoginBarcodeInfo>> asking = NasUser::getLoginBarcodeInfo();
    const SdkResponse<SdkLoginBarcodeInfo> response = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    if (response.status) {
        QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
        const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
        if (!alive) {
            co_return;
        }
        qrCodePath_ = response.data.png_path();
        resetTimer();
        startTimer();
        initWebSocket(response.data.ws_path(), endpoints->settings().portalHost, ++qrCode_);
    }
    qrCodeExpired_ = false;
}

void UserRepository::resetTimer()
{
    qrCodeTicks_ = 0;
    if (qrCodeTimer_) {
        qrCodeTimer_->stop();
        stoppedQrCodeTimer_ = std::move(qrCodeTimer_);
    }
    qrCodeSocket_.close();
}

void UserRepository::startTimer()
{
    qrCodeTimer_ = WorkerContext::current().clock().periodic(qrCodeTickInterval, [this] { onQrCodeTick(); });
}

void UserRepository::onQrCodeTick()
{
    ++qrCodeTicks_;
    if (qrCodeTicks_ < qrCodeExpiryTicks) {
        return;
    }
    qrCodeExpired_ = true;
    resetTimer();
    Log::i(QStringLiteral("二维码失效啦"));
}

bool UserRepository::isCurrentQrCode(quint64 code) const
{
    return code == qrCode_ && !qrCodeExpired_.value();
}

void UserRepository::initWebSocket(const QString& wsUrl, const QString& portalHost, quint64 code)
{
    Log::i(QStringLiteral("initWebSocket: ") + Redaction::redactText(wsUrl));
    const QUrl address(wsUrl, QUrl::StrictMode);
    if (!isPortalSocketAddress(address, portalHost)) {
        Log::e(QStringLiteral("initWebSocket: the code's confirmation address is no wss address on the portal host"));
        return;
    }
    QWebSocket& socket = qrCodeSocket_.open(address);
    QWebSocket* const opened = &socket;
    connect(opened, &QWebSocket::textMessageReceived, this,
        [this, code](const QString& message) { onQrCodeMessage(code, message); });
    // A socket that never connects ends silently; the page offers a new code by tap.
    connect(opened, &QWebSocket::connected, this, [this, opened] {
        connect(opened, &QWebSocket::disconnected, this, [this, opened] {
            Log::i(QStringLiteral("onDone: Will close WebSocket: ") + QString::number(opened->closeCode())
                   + QStringLiteral("  ") + opened->closeReason());
            if (qrCodeSocket_.holds(opened)) {
                qrCodeSocket_.close();
            }
        });
    });
}

QCoro::Task<> UserRepository::onQrCodeMessage(quint64 code, QString message)
{
    if (!isCurrentQrCode(code)) {
        Log::i(QStringLiteral("QR-code confirmation of a code no longer shown, ignored"));
        co_return;
    }
    Log::i(QStringLiteral("QR-code confirmation: ") + QrConfirmation::logFormOf(message));
    const Result<QrConfirmation, QString> read = QrConfirmation::fromMessage(message);
    if (!read.ok()) {
        Log::e(QStringLiteral("init webSocket error :") + read.error());
        co_return;
    }
    switch (read.value().action) {
    case QrConfirmation::Action::reject:
        Log::i(QStringLiteral("QR-code sign-in refused on the phone; asking a new code"));
        NasEventBus::fire(LoginEvent());
        handleScan();
        co_return;
    case QrConfirmation::Action::accept: {
        QCoro::Task<> signingIn = signInByQrCode(read.value());
        co_await std::move(signingIn);
        co_return;
    }
    case QrConfirmation::Action::other:
        co_return;
    }
}

QCoro::Task<> UserRepository::signInByQrCode(QrConfirmation confirmation)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    loginSid_ = confirmation.loginSid;
    NasUser::LoginOptions options;
    options.session = confirmation.loginSid.value_or(QString());
    options.nasSn = confirmation.nas;
    options.accountType = confirmation.accountType.value_or(QString());
    try {
        QCoro::Task<SdkResponse<SdkUserInfoModel>> signingIn = login(QString(), QString(), std::move(options));
        const SdkResponse<SdkUserInfoModel> response = co_await std::move(signingIn);
        if (!alive) {
            co_return;
        }
        if (response.status) {
            NasEventBus::fire(UserLoginEvent(UserLoginEvent::signedIn, confirmation.accountType));
            Log::i(QStringLiteral("登录成功"));
        } else {
            NasEventBus::fire(UserLoginEvent(UserLoginEvent::notSignedIn, std::nullopt));
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("init webSocket error :") + QString::fromUtf8(error.what()));
    }
}
