#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class UserRepository;

// Which page drives the controller: the stand-alone SMB route or the SMB tab of the sharing
// services page (which also carries the Time Machine target).
enum class SambaVariant { route, tab };

// What one operation ends with, for the page to show: a toast (empty: none) and whether the
// reminder to set a password follows.
struct SambaOutcome {
    bool ok = false;
    QString toast;
    bool remindSetPassword = false;
};

// The device's SMB service and the signed-in user's SMB account, with the two addresses a
// computer reaches the share by. The variant decides the placeholder addresses, the error table,
// the toasts and a few transitions; progress indicators are the page's. The password is sent as
// typed, never logged or kept. UI thread only.
class SambaSdk final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UserRepository> users;
    };

    static constexpr const char* cacheCommand = "net use * /delete /y";

    SambaSdk(SambaVariant variant, Services services, QObject* parent = nullptr);

    SambaVariant variant() const { return variant_; }
    const Services& services() const { return services_; }
    QString userName() const;
    bool isAdministrator() const;

    // The macOS address of a Windows share address: "\\host\share" gives "smb://host/share".
    static QString macUrlOf(const QString& sambaUrl);
    // A share address with control characters gives none (shown as unknown, never copied).
    static bool isShowable(const QString& address);

    // Reads the LAN address and builds both addresses from it.
    QCoro::Task<> onInit();
    QCoro::Task<> getIpAddress();
    QString getWindowsSambaUrl();
    QString getMacSambaUrl();
    QString ipAddress() const { return ipAddress_; }

    QCoro::Task<SambaOutcome> getSambaStatus();
    QCoro::Task<SambaOutcome> startSambaService();
    QCoro::Task<SambaOutcome> stopSambaService();
    QCoro::Task<SambaOutcome> addSambaAccount(QString pwd, bool isSetPwd = false);
    QCoro::Task<SambaOutcome> updateSambaPassword(QString pwd);
    QCoro::Task<SambaOutcome> delSambaAccount();
    // The administrator's start with a first password: the password goes only after the start
    // succeeded.
    QCoro::Task<SambaOutcome> startWithPassword(QString pwd);
    void reset();

    ObservableValue<bool> isStart {false, this};
    ObservableValue<bool> isAccountStart {false, this};
    ObservableValue<QString> windowsSambaUrl {QString(), this};
    ObservableValue<QString> macSambaUrl {QString(), this};

    // Time Machine (tab variant).
    QCoro::Task<> getTimeMachine();
    QCoro::Task<SambaOutcome> startTimeMachine(QString size, QString unit, QString dir);
    QCoro::Task<SambaOutcome> stopTimeMachine();
    std::optional<SdkTimeMachine> timeMachine() const { return timeMachine_; }
    ObservableValue<bool> isSizeLimited {false, this};
    ObservableValue<QString> sizeUnit {QStringLiteral("GB"), this};
    ObservableValue<bool> isTimeMachineEnable {false, this};

    bool isIdle() const { return activity_.isIdle(); }

private:
    QString errorText(const QString& code) const;
    QString placeholder() const;
    void takeAddresses(const QString& sambaUrl);
    SambaOutcome takeAccountAnswer(const SdkResponse<QList<SdkSambaDetail>>& answer, const QString& successToast,
        const QString& closedToast);

    SambaVariant variant_;
    Services services_;
    QString ipAddress_;
    std::optional<SdkTimeMachine> timeMachine_;
    ActivityCounter activity_;
};
