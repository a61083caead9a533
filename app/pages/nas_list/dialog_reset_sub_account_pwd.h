#pragma once

#include "app/pages/nas_list/account_reset_fields.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class ControllerRegistry;
class MyButton;
class UserAccountController;

// The administrator sets a new password for another account of the device: the password twice.
// Its input controller lives under its own tag while it is open.
class DialogResetSubAccountPwd : public QWidget {
    Q_OBJECT

public:
    static inline const QString overlayTag = QStringLiteral("resetSubAccountPwd");
    static inline const QString controllerTag = QStringLiteral("DialogResetSubAccountPwd");
    static constexpr int boxWidth = 443;
    static constexpr int boxHeight = 450;

    DialogResetSubAccountPwd(QString userName, ControllerRegistry& registry,
        AccountResetFields::Toast toast = AccountResetFields::defaultToast(), QWidget* parent = nullptr);
    ~DialogResetSubAccountPwd() override;

    static void show(const QString& userName, ControllerRegistry& registry,
        AccountResetFields::Toast toast = AccountResetFields::defaultToast());

    UserAccountController& controller() const { return *controller_; }
    MyButton* resetButton() const { return button_; }

    QCoro::Task<> reset();

private:
    QString userName_;
    ControllerRegistry& registry_;
    AccountResetFields::Toast toast_;
    std::shared_ptr<UserAccountController> controller_;
    MyButton* button_;
};
