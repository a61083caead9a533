#pragma once

#include "app/startup/region_manager.h"
#include "nas_core/state/observable_value.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class SecureKeyStore;
class StrategyModel;
class UserRepository;

// The controller the sign-in screens share: which tab is selected, whether the new-device
// verification replaces the form (and the account, password and device it needs), and the
// requests for verification codes. The page registers it; every other screen takes the
// registered one. All messages of the sign-in screens go through toast(). Its Services are also
// what the sign-in flows' controllers are built on.
class LoginSdk : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds toastTime {1500};
    static constexpr std::chrono::milliseconds rateLimitToastTime {3000};

    using Toast = std::function<void(const QString& text, std::chrono::milliseconds time)>;
    using OpenUrl = std::function<void(const QUrl& url)>;

    // What the screens rely on; tests hand in their own.
    struct Services {
        std::shared_ptr<UserRepository> users; // null while the device library is not started
        AppRegion region = AppRegion::international;
        Toast toast;     // empty: the program-wide queued toast
        OpenUrl openUrl; // empty: the desktop's browser
        std::shared_ptr<StrategyModel> strategy; // null: no feature switches reloaded after a sign-in
        std::shared_ptr<SecureKeyStore> keyStore; // null: no local sign-in password is kept
    };
    // The started device library's repository, the run's region, the worker's feature switches
    // and key store, the real toast and browser.
    static Services defaultServices();

    explicit LoginSdk(Services services, QObject* parent = nullptr);

    // Runs once on registration: the domain lookup and the first QR code are started, and the
    // stored cookies are emptied (neither awaited).
    void onInit();
    QCoro::Task<> handleData();

    // Where the newest request for a sign-in QR code stands.
    enum class QrCodeRequest { pending, shown, failed };
    // Asks the cloud for a new sign-in QR code (the repository shows and times it). Only the
    // newest request's end sets qrCodeRequest; a failure leaves no code on show.
    QCoro::Task<> requestQrCode();

    // Asks the device cloud for a code to a phone number or an e-mail address; true when sent.
    QCoro::Task<bool> getCode(QString phone, QString email = {}, QString language = {}, QString nasSn = {});
    // Asks the cloud tools for the SMS code of the phone-code sign-in; true when sent.
    QCoro::Task<bool> getCodeSvr(QString phone);
    // Shows the rate-limit text a refusal's message names; false (and nothing shown) when it
    // names none.
    bool getCaptchaErrorMsg(const QString& message) const;

    void toast(const QString& text, std::chrono::milliseconds time = toastTime) const;
    void openUrl(const QUrl& url) const;

    const Services& services() const { return services_; }
    const std::shared_ptr<UserRepository>& users() const { return services_.users; }
    AppRegion region() const { return services_.region; }

    ObservableValue<QrCodeRequest> qrCodeRequest {QrCodeRequest::pending};
    ObservableValue<int> tabIndex {0};
    ObservableValue<bool> showVerify {false};
    QString verifyAccount;
    QString verifyPassword; // as typed; memory only
    QString verifySn;
    // The verification was asked for by the user-name sign-in, whose password digest it repeats.
    bool verifyByUserName = false;

private:
    // The outcome of a code request that was not sent: the matching text, always one.
    void showRefusal(const QString& message) const;

    Services services_;
    int qrCodeRequests_ = 0;
};
