#pragma once

#include "app/pages/mine/create_account_controller.h"

#include <QWidget>

#include <memory>

class CommonIntlPhoneNumWidget;
class ControllerRegistry;
class DialogHost;
class EmailFieldWidget;
class MyButton;
class MyTextField;
class QLabel;
class QVBoxLayout;
class TextController;
class UserAccountController;

// What every form of the creation dialog shares: the remark, password and confirmation fields
// (at most 16 characters, the passwords obscured with a reveal toggle), Cancel and OK. OK asks
// the dialog to create the account with what the form holds; the dialog decides.
class CreateAccountForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int fieldWidth = 472;
    static constexpr int fieldMaxLength = 16;

    virtual NewAccountRequest request() const = 0;
    MyButton* okButton() const { return ok_; }
    MyButton* cancelButton() const { return cancel_; }
    // While a creation runs OK does nothing.
    void setBusy(bool busy);

Q_SIGNALS:
    void submitRequested();
    void cancelRequested();

protected:
    explicit CreateAccountForm(QWidget* parent);
    QVBoxLayout* column() const { return column_; }
    MyTextField* addField(TextController* text, const QString& name, const QString& hint, bool password);
    QLabel* addNote(const QString& text);
    QLabel* addError(const QString& name);
    void addButtons();
    // False when the user-name form's red texts stop it (they are shown and toasted).
    virtual bool checkBeforeSubmit() { return true; }

private:
    void submit();

    QVBoxLayout* column_;
    MyButton* cancel_ = nullptr;
    MyButton* ok_ = nullptr;
    bool busy_ = false;
};

// The user-name form: name, remark, password and confirmation, with the red texts of the
// validation controller that follows the typing; the controller is registered under
// "createSubUserAccount" while the form exists.
class CreateUserNameForm : public CreateAccountForm {
    Q_OBJECT

public:
    static inline const QString controllerTag = QStringLiteral("createSubUserAccount");

    CreateUserNameForm(ControllerRegistry* registry, DialogHost* dialogs, QWidget* parent = nullptr);
    ~CreateUserNameForm() override;

    NewAccountRequest request() const override;
    UserAccountController& rules() const { return *rules_; }
    MyTextField* userNameField() const { return userName_; }
    MyTextField* passwordField() const { return password_; }
    MyTextField* confirmField() const { return confirm_; }
    MyTextField* remarkField() const { return remarkField_; }
    QLabel* userNameError() const { return userNameError_; }

protected:
    bool checkBeforeSubmit() override;

private:
    ControllerRegistry* registry_;
    DialogHost* dialogs_;
    std::shared_ptr<UserAccountController> rules_;
    TextController* remark_;
    MyTextField* userName_;
    MyTextField* remarkField_;
    MyTextField* password_;
    MyTextField* confirm_;
    QLabel* userNameError_;
};

// The phone form: the number with its country choice (read from the field when OK is pressed),
// remark, password and confirmation.
class CreatePhoneForm : public CreateAccountForm {
    Q_OBJECT

public:
    CreatePhoneForm(DialogHost* dialogs, QWidget* parent = nullptr);

    NewAccountRequest request() const override;
    CommonIntlPhoneNumWidget* phoneField() const { return phone_; }
    MyTextField* remarkField() const { return remarkField_; }
    MyTextField* passwordField() const { return passwordField_; }
    MyTextField* confirmField() const { return confirmField_; }

private:
    TextController* number_;
    TextController* remark_;
    TextController* password_;
    TextController* confirm_;
    CommonIntlPhoneNumWidget* phone_;
    MyTextField* remarkField_;
    MyTextField* passwordField_;
    MyTextField* confirmField_;
};

// The e-mail form: the address in a bordered box, remark, password and confirmation.
class CreateEmailForm : public CreateAccountForm {
    Q_OBJECT

public:
    explicit CreateEmailForm(QWidget* parent = nullptr);

    NewAccountRequest request() const override;
    EmailFieldWidget* emailField() const { return email_; }
    MyTextField* remarkField() const { return remarkField_; }
    MyTextField* passwordField() const { return passwordField_; }
    MyTextField* confirmField() const { return confirmField_; }

private:
    TextController* address_;
    TextController* remark_;
    TextController* password_;
    TextController* confirm_;
    EmailFieldWidget* email_;
    MyTextField* remarkField_;
    MyTextField* passwordField_;
    MyTextField* confirmField_;
};
