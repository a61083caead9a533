#pragma once

#include "app/pages/nas_list/account_reset_fields.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class ControllerRegistry;
class MyButton;
class MyTextField;
class UserAccountController;

// The password reset of a user-name account on a device of the local network: user name and
// the new password twice, no code. Its input controller lives under its own tag while it is open.
class DialogUserAccountResetPwd : public QWidget {
    Q_OBJECT

public:
    static inline const QString overlayTag = QStringLiteral("dialogAccountResetPwd");
    static inline const QString controllerTag = QStringLiteral("dialogUserAccountResetPwd");
    static constexpr int boxWidth = 443;
    static constexpr int boxHeight = 550;

    DialogUserAccountResetPwd(QString sn, ControllerRegistry& registry,
        AccountResetFields::Toast toast = AccountResetFields::defaultToast(), QWidget* parent = nullptr);
    ~DialogUserAccountResetPwd() override;

    // Opens it on the overlay; a click beside it does not close it.
    static void show(const QString& sn, ControllerRegistry& registry,
        AccountResetFields::Toast toast = AccountResetFields::defaultToast());

    UserAccountController& controller() const { return *controller_; }
    MyButton* resetButton() const { return button_; }

    QCoro::Task<> reset();

private:
    QString sn_;
    ControllerRegistry& registry_;
    AccountResetFields::Toast toast_;
    std::shared_ptr<UserAccountController> controller_;
    MyButton* button_;
};
