#pragma once

#include "nas_core/state/observable_value.h"

#include <QObject>
#include <QString>

class TextController;

// The three inputs of a user-name account (name, password, confirmation) with checks that run on
// every change, so that the error texts are always current. The sign-in tab registers it
// without a tag; the reset and account screens each under their own tag.
class UserAccountController : public QObject {
    Q_OBJECT

public:
    static inline const QString usernamePattern = QStringLiteral("^[A-Za-z0-9]{6,20}$");
    static inline const QString passwordPattern = QStringLiteral("^[A-Za-z0-9]{6,16}$");

    explicit UserAccountController(QObject* parent = nullptr);

    // Ties the checks to the inputs.
    void onInit();

    bool validateAll();
    bool validateUsernameAndPwd();
    bool validateUsername();
    bool validatePwd();
    // The first error: user name, then password, then confirmation.
    QString getErrorValue() const;
    void validateConfirmPassword();

    TextController* usernameController;
    TextController* passwordController;
    TextController* confirmController;

    ObservableValue<bool> obscureUsername {false};
    ObservableValue<bool> obscurePassword {true};
    ObservableValue<bool> obscureConfirm {true};
    ObservableValue<bool> usernameValid {false};
    ObservableValue<QString> usernameError;
    ObservableValue<QString> passwordError;
    ObservableValue<QString> confirmError;

private:
    void validateUsernameText();
    void validatePasswordText();
};
