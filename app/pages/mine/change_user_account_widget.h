#pragma once

#include "app/pages/mine/account_tab_body.h"

class AccountChangeController;
class MyButton;
class QLabel;
class UserNameForm;

// The change-user-name tab: the current name, the rule that it changes once in 7 days, the new
// name with its live error, and OK. The user stays signed in.
class ChangeUserAccountWidget : public AccountTabBody {
    Q_OBJECT

public:
    ChangeUserAccountWidget(AccountTabContext context, std::shared_ptr<AccountChangeController> controller,
        QWidget* parent = nullptr);

    void showRecord(const SdkUserInfo& user) override;
    UserNameForm* form() const { return form_; }
    MyButton* okButton() const { return ok_; }
    QLabel* currentLine() const { return current_; }
    void submit();

protected:
    void retranslate() override;

private:
    std::shared_ptr<AccountChangeController> controller_;
    QString userName_;
    QLabel* current_;
    QLabel* rule_;
    UserNameForm* form_;
    MyButton* ok_;
};
