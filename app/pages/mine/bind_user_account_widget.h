#pragma once

#include "app/pages/mine/account_tab_body.h"

class AccountBindingController;
class MyButton;
class QLabel;
class UserNameForm;

// The user-name binding tab: the prompt, the name with its live error, the note that the
// password stays the same, and OK.
class BindUserAccountWidget : public AccountTabBody {
    Q_OBJECT

public:
    BindUserAccountWidget(AccountTabContext context, std::shared_ptr<AccountBindingController> controller,
        QWidget* parent = nullptr);

    UserNameForm* form() const { return form_; }
    MyButton* okButton() const { return ok_; }
    void submit();

protected:
    void retranslate() override;

private:
    std::shared_ptr<AccountBindingController> controller_;
    QLabel* prompt_;
    UserNameForm* form_;
    QLabel* note_;
    MyButton* ok_;
};
