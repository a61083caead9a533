#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class LoginSdk;
class MyButton;
class MyTextField;
class Router;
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
        QPointer<Router> router, QWidget* parent = nullptr);

    // Opens the dialog on the overlay.
    static void show(const QString& phoneNo, const QString& email, const QString& sn, std::shared_ptr<LoginSdk> sdk,
        QPointer<Router> router);

    const QString& phoneNo() const { return phoneNo_; }
    const QString& email() const { return email_; }
    const QString& sn() const { return sn_; }
    const std::shared_ptr<LoginSdk>& sdk() const { return sdk_; }
    MyTextField* codeField() const { return code_; }
    MyTextField* passwordField() const { return password_; }
    MyTextField* confirmField() const { return confirm_; }
    MyButton* resetButton() const { return button_; }

    QCoro::Task<> reset();

private:
    // The first failing check shows its text; true when all pass.
    bool checkInput() const;
    void closeDialog();

    QString phoneNo_;
    QString email_;
    QString sn_;
    std::shared_ptr<LoginSdk> sdk_;
    QPointer<Router> router_;
    TextController* codeText_;
    TextController* passwordText_;
    TextController* confirmText_;
    MyTextField* code_;
    MyTextField* password_;
    MyTextField* confirm_;
    MyButton* button_;
};

// The password rule of the code-based reset: 6 to 16 characters with a letter and a digit.
// The text of the first rule broken, empty when none is.
QString resetPasswordRuleError(const QString& password);
