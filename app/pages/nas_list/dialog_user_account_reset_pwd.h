#pragma once

#include "app/pages/nas_list/account_reset_fields.h"
#include "app/pages/nas_list/password_reset_controller.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class ControllerRegistry;
class DialogHost;
class MyButton;
class UserAccountController;

// The new password of a user-name account, in one of two modes: the administrator's account of
// a device found on the local network (user name and the password twice, no code), or another
// account of the signed-in device that its administrator resets (the password twice). Its input
// controller lives in the registry under the mode's tag while the dialog is open.
class DialogUserAccountResetPwd : public QWidget {
    Q_OBJECT

public:
    enum class Mode { deviceAccount, subAccount };

    struct Target {
        Mode mode = Mode::deviceAccount;
        QString sn;       // deviceAccount: the device
        QString userName; // subAccount: the account
    };

    // The overlay's and the registry's tags of each mode.
    static inline const QString overlayTag = QStringLiteral("dialogAccountResetPwd");
    static inline const QString controllerTag = QStringLiteral("dialogUserAccountResetPwd");
    static inline const QString subAccountOverlayTag = QStringLiteral("resetSubAccountPwd");
    static inline const QString subAccountControllerTag = QStringLiteral("DialogResetSubAccountPwd");
    static const QString& overlayTagOf(Mode mode) { return mode == Mode::deviceAccount ? overlayTag : subAccountOverlayTag; }
    static const QString& controllerTagOf(Mode mode)
    {
        return mode == Mode::deviceAccount ? controllerTag : subAccountControllerTag;
    }
    static constexpr int boxWidth = 443;
    static QSize boxSize(Mode mode) { return {boxWidth, mode == Mode::deviceAccount ? 550 : 450}; }

    DialogUserAccountResetPwd(Target target, ControllerRegistry& registry,
        std::shared_ptr<PasswordResetController> resets, AccountResetFields::Toast toast, QWidget* parent = nullptr);
    ~DialogUserAccountResetPwd() override;

    // Opens it on `host` under the mode's tag; a click beside it does not close it.
    static void show(DialogHost* host, Target target, ControllerRegistry& registry,
        std::shared_ptr<PasswordResetController> resets, AccountResetFields::Toast toast = AccountResetFields::defaultToast());

    Mode mode() const { return target_.mode; }
    UserAccountController& controller() const { return *controller_; }
    MyButton* resetButton() const { return button_; }

    // The inputs' checks of the mode, then the reset under the loading box.
    QCoro::Task<> reset();

Q_SIGNALS:
    // The close icon, or a reset that succeeded.
    void closeRequested();

private:
    Target target_;
    ControllerRegistry& registry_;
    std::shared_ptr<PasswordResetController> resets_;
    AccountResetFields::Toast toast_;
    std::shared_ptr<UserAccountController> controller_;
    MyButton* button_;
};
