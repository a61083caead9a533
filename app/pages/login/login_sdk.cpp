/*
 * Runs the requests behind the sign-in screens and shows their results. Its coroutines take a
 * PageGuard before they wait and test it afterwards, so that one resuming after the controller is
 * gone touches no member. The start-up path looks up the domain, then asks for a QR code and
 * reports through qrCodeRequest. The two verification-code requests report through a toast and a
 * bool instead, and turn an exception into a log line and the general failure text.
 */
#include "app/pages/login/login_sdk.h"

#include "nas_core/state/page_guard.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/user/nas_tarvelo_tools.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/storage/secure_key_store.h"
#include "nas_sdk/util/worker_context.h"

#include <QDesktopServices>

#include <exception>

namespace {

// The cloud words its flow-control refusals in Chinese; the first marker found decides.
const QString hourLimitMarker = QStringLiteral("触发小时级流控");
const QString dayLimitMarker = QStringLiteral("触发天级流控");
const QString minuteLimitMarker = QStringLiteral("触发分钟级流控");

const QString notFoundError = QStringLiteral("MSG_NOTFOUND");
const QString invalidParameterError = QStringLiteral("MSG_INVALID_PARAMETER");

} // namespace

// Leaves toast and openUrl empty, which makes the methods of those names fall back to the
// program-wide toast and the desktop's browser. The feature switches and the key store are looked
// up in the calling worker's context.
LoginSdk::Services LoginSdk::defaultServices()
{
    Services services;
    services.users = UserRepository::instance();
    services.region = RegionManager::instance().region();
    services.strategy = WorkerContext::current().instances().find<StrategyModel>();
    services.keyStore = WorkerContext::current().instances().find<SecureKeyStore>();
    return services;
}

LoginSdk::LoginSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
}

// A QCoro task starts running when it is called, so the domain lookup has begun before the cookies
// are reset. Dropping the returned task does not cancel it.
void LoginSdk::onInit()
{
    handleData();
    if (services_.users) {
        services_.users->resetCookies();
    }
}

QCoro::Task<> LoginSdk::handleData()
{
    const PageGuard alive {this};
    // The local copy keeps the repository alive across the waits, even if the controller and its
    // Services are destroyed meanwhile.
    const std::shared_ptr<UserRepository> users = services_.users;
    if (!users) {
        qrCodeRequest = QrCodeRequest::failed;
        co_return;
    }
    QCoro::Task<> lookingUp = users->getOptimalDomain();
    co_await std::move(lookingUp);
    if (!alive) {
        co_return;
    }
    QCoro::Task<> requesting = requestQrCode();
    co_await std::move(requesting);
}

QCoro::Task<> LoginSdk::requestQrCode()
{
    const PageGuard alive {this};
    const std::shared_ptr<UserRepository> users = services_.users;
    // Each request takes the next number and compares it after the wait. If request 1 is still
    // waiting when request 2 starts, the counter stands at 2, so the end of request 1 leaves
    // qrCodeRequest alone.
    const int request = ++qrCodeRequests_;
    if (!users) {
        qrCodeRequest = QrCodeRequest::failed;
        co_return;
    }
    qrCodeRequest = QrCodeRequest::pending;
    QCoro::Task<> scanning = users->handleScan();
    co_await std::move(scanning);
    // The guard has to be tested first, since the counter is a member and cannot be read once the
    // controller is gone.
    if (!alive || request != qrCodeRequests_) {
        co_return;
    }
    // A code that came in has its ticker started from nought; a refused request starts none.
    const bool shown = users->isQrCodeTimerActive() && users->qrCodeTicks() == 0 && !users->qrCodePath().isEmpty();
    qrCodeRequest = shown ? QrCodeRequest::shown : QrCodeRequest::failed;
}

// The strings are taken by value because the coroutine can outlive the caller's own variables.
QCoro::Task<bool> LoginSdk::getCode(QString phone, QString email, QString language, QString nasSn)
{
    const PageGuard alive {this};
    try {
        // The cloud call takes the phone number last while this method takes it first; all four
        // are strings, so a swapped pair would still compile.
        QCoro::Task<SdkResponse<SdkCaptchaData>> asking = NasUser::getCaptcha(email, language, nasSn, phone);
        const SdkResponse<SdkCaptchaData> response = co_await std::move(asking);
        if (!alive) {
            co_return false;
        }
        const auto& table = nas_file_manager::t();
        if (response.status) {
            toast(table.login().verificationCodeSentSuccess());
            co_return true;
        }
        if (response.msg == notFoundError) {
            toast(table.login().invalidPhoneNumberFormat());
            co_return false;
        }
        showRefusal(response.data.message());
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("getCode failed: ") + QString::fromUtf8(error.what()));
        // The failure may arrive after the controller is gone. Logging needs no member, but the
        // toast reads services_.
        if (alive) {
            showRefusal(QString());
        }
    }
    co_return false;
}

// Works as getCode() does, but passes an empty text to showRefusal() for most refusals, which
// skips the search for flow-control markers and gives the general failure text.
QCoro::Task<bool> LoginSdk::getCodeSvr(QString phone)
{
    const PageGuard alive {this};
    try {
        QCoro::Task<SdkResponse<SdkCaptchaData>> asking = NasTarveloTools::getCaptchaSvr(phone);
        const SdkResponse<SdkCaptchaData> response = co_await std::move(asking);
        if (!alive) {
            co_return false;
        }
        if (response.status) {
            toast(nas_file_manager::t().login().verificationCodeSentSuccess());
            co_return true;
        }
        // Only an invalid-parameter refusal words its reason; every other one is a send failure.
        showRefusal(response.msg == invalidParameterError ? response.data.message() : QString());
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("getCodeSvr failed: ") + QString::fromUtf8(error.what()));
        if (alive) {
            showRefusal(QString());
        }
    }
    co_return false;
}

// The tests run in the order hour, day, minute, so a message holding both the hour and the day
// marker gets the hour's text. Hour and minute share one wording, and all three stay up for 3000
// ms instead of the usual 1500.
bool LoginSdk::getCaptchaErrorMsg(const QString& message) const
{
    const auto& login = nas_file_manager::t().login();
    if (message.contains(hourLimitMarker)) {
        toast(login.tooManyRequests(), rateLimitToastTime);
        return true;
    }
    if (message.contains(dayLimitMarker)) {
        toast(login.dailyLimitReached(), rateLimitToastTime);
        return true;
    }
    if (message.contains(minuteLimitMarker)) {
        toast(login.tooManyRequests(), rateLimitToastTime);
        return true;
    }
    return false;
}

// Shows exactly one toast: the rate-limit text when a marker is found, otherwise the general one.
void LoginSdk::showRefusal(const QString& message) const
{
    if (!message.isEmpty() && getCaptchaErrorMsg(message)) {
        return;
    }
    toast(nas_file_manager::t().mine().verificationCodeSendFailedPleaseTry());
}

void LoginSdk::toast(const QString& text, std::chrono::milliseconds time) const
{
    if (services_.toast) {
        services_.toast(text, time);
        return;
    }
    showQueuedToast(text, time);
}

// A handler from Services replaces the browser entirely; only the browser's own refusal is logged,
// without the address.
void LoginSdk::openUrl(const QUrl& url) const
{
    if (services_.openUrl) {
        services_.openUrl(url);
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        Log::e(QStringLiteral("Could not launch url"));
    }
}
