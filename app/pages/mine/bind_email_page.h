/*
 * Declares the e-mail binding tab, a widget that exposes its inputs and shares ownership of the
 * controller that does the binding.
 */
#pragma once

#include "app/pages/mine/account_tab_body.h"

class AccountBindingController;
class EmailFieldWidget;
class MyButton;
class TextController;

// The e-mail binding tab: the address, the code and OK; a binding leaves the page.
class BindEmailPage : public AccountTabBody {
    Q_OBJECT

public:
    BindEmailPage(AccountTabContext context, std::shared_ptr<AccountBindingController> controller,
        QWidget* parent = nullptr);

    TextController* email() const { return email_; }
    TextController* code() const { return code_; }
    EmailFieldWidget* emailField() const { return emailField_; }
    MyTextField* codeField() const { return codeField_; }
    MyButton* okButton() const { return ok_; }
    void submit();

protected:
    void retranslate() override;

private:
    std::shared_ptr<AccountBindingController> controller_;
    // Both text controllers are created with the page as parent, so Qt deletes them along with it.
    TextController* email_;
    TextController* code_;
    EmailFieldWidget* emailField_;
    // Set in the constructor's body, not its initialiser list, so not readable before that.
    MyTextField* codeField_;
    MyButton* ok_;
};
