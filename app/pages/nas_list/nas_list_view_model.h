#pragma once

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/nas_list/device_switch_controller.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_account_records.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class LoginSdk;

// What a tap on a card of the device list leads to.
struct NasListTap {
    enum class Action {
        refuse,         // `message` says why (an offline device)
        nothing,        // the device the user is signed in to, in the switch situation
        reset,          // the password reset of the device
        switchDevice,   // the signed-in account changes to the device
        signInWithCode, // the phone-code sign-in's code signs in
        askPassword,    // a password for `accountName` is asked for first
    };
    Action action = Action::nothing;
    QString message;
    QString accountName; // askPassword: the account as the card shows it
};

// The controller of the device list: loads the devices of a phone number or an e-mail address,
// decides what a tap on a card does, and carries out the sign-in (AccountSignInController), the
// administrator test of a reset and the device switch (DeviceSwitchController). It opens no
// dialog; the page does, with the outcomes. UI thread only.
class NasListViewModel : public QObject {
    Q_OBJECT

public:
    explicit NasListViewModel(std::shared_ptr<LoginSdk> sdk, QObject* parent = nullptr);
    ~NasListViewModel() override;

    void setArguments(const NasListRules::Arguments& arguments) { arguments_ = arguments; }
    const NasListRules::Arguments& arguments() const { return arguments_; }
    const std::shared_ptr<LoginSdk>& sdk() const { return sdk_; }

    QCoro::Task<> loadData();

    // The decision of a tap; an online device becomes the sign-in controller's `verifySn`.
    NasListTap tapOf(const SdkNasListSvr& entry);
    // The reset: whether the account is the device's administrator (its short status asked when
    // the list does not tell).
    QCoro::Task<bool> isAdministrator(SdkNasListSvr entry);
    // Signs in to the entry's device with the phone code, or else with `password`; stores the mode.
    QCoro::Task<AccountSignInOutcome> signIn(SdkNasListSvr entry, QString password);
    // Switches the signed-in account to the entry's device (with the code of a new-device check).
    QCoro::Task<DeviceSwitchOutcome> switchDevice(SdkNasListSvr entry, QString code);
    // The account a switch names: the entry's phone number, else its e-mail address.
    static QString switchAccountOf(const SdkNasListSvr& entry);

    // The status line of a card.
    QString deviceStatus(const SdkNasListSvr& entry) const;
    QString buttonText() const;

    AccountSignInController& signInFlows() const { return *signIn_; }
    DeviceSwitchController& switchFlows() const { return *switch_; }

    ObservableList<SdkNasListSvr> deviceList;
    ObservableValue<bool> isLoading {false};

private:
    std::shared_ptr<LoginSdk> sdk_;
    AccountSignInController* signIn_;
    DeviceSwitchController* switch_;
    NasListRules::Arguments arguments_;
};
