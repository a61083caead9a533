#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class DialogHost;
class LoginSdk;
class MyButton;
class MyTextField;
class PasswordResetController;
class TextController;

// The forgotten-password reset of a phone or e-mail account on one device: a code sent to the
// account, the new password twice. A success closes the dialog and the device list beneath it.
class DialogResetPwdWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString dialogTag = QStringLiteral("dialogResetPwd");
    static constexpr int boxWidth = 443;
    static constexpr int boxHeight = 450;

    DialogResetPwdWidget(QString phoneNo, QString email, QString sn, std::shared_ptr<LoginSdk> sdk,
        std::shared_ptr<PasswordResetController> resets, QWidget* parent = nullptr);

    // Opens the dialog on `host`; after a reset it closes and `afterReset` runs.
    static void show(DialogHost* host, const QString& phoneNo, const QString& email, const QString& sn,
        std::shared_ptr<LoginSdk> sdk, std::shared_ptr<PasswordResetController> resets, std::function<void()> afterReset);

    const QString& phoneNo() const { return phoneNo_; }
    const QString& email() const { return email_; }
    const QString& sn() const { return sn_; }
    MyTextField* codeField() const { return code_; }
    MyTextField* passwordField() const { return password_; }
    MyTextField* confirmField() const { return confirm_; }
    MyButton* resetButton() const { return button_; }

    // The reset button (also Enter in a field).
    QCoro::Task<> reset();
    // The code field's request: to the phone number when there is one, else to the address.
    QCoro::Task<bool> requestCode();

Q_SIGNALS:
    void closeRequested();
    // The password was reset.
    void resetDone();

private:
    QString phoneNo_;
    QString email_;
    QString sn_;
    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<PasswordResetController> resets_;
    TextController* codeText_;
    TextController* passwordText_;
    TextController* confirmText_;
    MyTextField* code_;
    MyTextField* password_;
    MyTextField* confirm_;
    MyButton* button_;
};
