#pragma once

#include "app/pages/mine/account_tab_body.h"

class AccountChangeController;
class EmailFieldWidget;
class MyButton;
class QLabel;
class TextController;

// The change-e-mail tab: the current address, the new one, the code and OK (once a code was
// sent); a change opens the success dialog, whose "Login again" signs out.
class ChangeEmailWidget : public AccountTabBody {
    Q_OBJECT

public:
    ChangeEmailWidget(AccountTabContext context, std::shared_ptr<AccountChangeController> controller,
        QWidget* parent = nullptr);

    void showRecord(const SdkUserInfo& user) override;
    TextController* email() const { return email_; }
    TextController* code() const { return code_; }
    MyTextField* codeField() const { return codeField_; }
    MyButton* okButton() const { return ok_; }
    QLabel* currentLine() const { return current_; }
    bool confirmed() const { return confirmed_; }
    void submit();

protected:
    void retranslate() override;

private:
    void updateOk();

    std::shared_ptr<AccountChangeController> controller_;
    QString currentEmail_;
    QLabel* current_;
    TextController* email_;
    TextController* code_;
    EmailFieldWidget* emailField_;
    MyTextField* codeField_;
    MyButton* ok_;
    bool confirmed_ = false;
};
