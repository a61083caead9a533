#pragma once

#include "app/pages/mine/account_tab_body.h"

class AccountProfileController;
class MyButton;
class MyTextField;
class QLabel;
class TextController;

// The nickname tab: the rule, the field (filled with the nickname once, when the tab is made)
// and OK, which Enter in the field also presses.
class AccountNicknameWidget : public AccountTabBody {
    Q_OBJECT

public:
    AccountNicknameWidget(AccountTabContext context, std::shared_ptr<AccountProfileController> controller,
        QWidget* parent = nullptr);

    TextController* nickname() const { return nickname_; }
    MyTextField* field() const { return field_; }
    MyButton* okButton() const { return ok_; }
    void submit();

protected:
    void retranslate() override;

private:
    std::shared_ptr<AccountProfileController> controller_;
    QLabel* rule_;
    TextController* nickname_;
    MyTextField* field_;
    MyButton* ok_;
};
