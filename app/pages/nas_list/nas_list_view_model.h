#pragma once

#include "app/pages/nas_list/nas_list_rules.h"
#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/struct/sdk_user_info_model.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LoginSdk;
class Router;
class StrategyModel;
class UserRepository;

// The controller of the device list: loads the devices of a phone number or an e-mail address,
// and carries out a tap on a card: sign-in (with the SMS code or a password asked for), the
// password reset of the chosen device, or a change to another device of the signed-in account.
// Every message goes through the sign-in controller's toast. UI thread only.
class NasListViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr int loginModePhone = 5;
    static constexpr int loginModeEmail = 6;
    static inline const QString loginModeKey = QStringLiteral("loginMode");

    struct Services {
        std::shared_ptr<UserRepository> users;
        std::shared_ptr<LoginSdk> sdk;
        std::shared_ptr<StrategyModel> strategy; // null: no switches reloaded
        QPointer<Router> router;
    };

    explicit NasListViewModel(Services services, QObject* parent = nullptr);

    void setArguments(const NasListRules::Arguments& arguments) { arguments_ = arguments; }
    const NasListRules::Arguments& arguments() const { return arguments_; }
    void setRouter(Router* router) { services_.router = router; }
    const std::shared_ptr<LoginSdk>& sdk() const { return services_.sdk; }
    // The password the dialog took.
    void setPassword(const QString& password) { arguments_.pwd = password; }
    // The answer to come is a user-name sign-in: a new-device check then verifies that user
    // name on the sign-in page, which stays where it is.
    void setUserNameAttempt(const QString& userName, const QString& password)
    {
        userNameAttempt_ = UserNameAttempt {userName, password};
    }

    QCoro::Task<> loadData();
    QCoro::Task<bool> login(QString name, QString sn);
    QCoro::Task<bool> loginEmail(QString email, QString pwd, QString sn);
    QCoro::Task<bool> loginResponse(SdkResponse<SdkUserInfoModel> response);
    QCoro::Task<> switchAccount(SdkNasListSvr entry);
    QCoro::Task<> switchLoginSuccess(SdkResponse<SdkUserInfoModel> response);
    // What a tap on a card does.
    QCoro::Task<> onItemTap(SdkNasListSvr entry);

    // The status line of a card.
    QString deviceStatus(const SdkNasListSvr& entry) const;
    QString buttonText() const;

    ObservableList<SdkNasListSvr> deviceList;
    ObservableValue<bool> isLoading {false};
    ObservableValue<std::optional<SdkUserInfo>> userInfo;

    // Opens the password reset of a device; tests see the call.
    using OpenReset = std::function<void(const QString& phoneNo, const QString& email, const QString& sn)>;
    void setOpenReset(OpenReset open) { openReset_ = std::move(open); }

private:
    QCoro::Task<> resetEntry(SdkNasListSvr entry);
    QCoro::Task<> switchWithCode(QString account, SdkNasListSvr entry, QString code);
    // False (and a toast) unless the reply is a successful switch.
    bool reportSwitchRefusal(const SdkResponse<SdkUserInfoModel>& response, bool withCode) const;
    void finishAttempt() const;
    // The sign-in both ways share: the loading dialog, cookies cleared, the request (with the
    // portal's code when one is given), the mode stored, the answer handled.
    QCoro::Task<bool> signIn(QString name, QString digest, QString nasSn, QString captcha, int loginMode);
    void toast(const QString& text) const;

    Services services_;
    NasListRules::Arguments arguments_;
    struct UserNameAttempt {
        QString userName;
        QString password;
    };
    std::optional<UserNameAttempt> userNameAttempt_;
    OpenReset openReset_;
    LifeGuard guard_;
};
