#pragma once

#include "app/pages/mine/account_tab_body.h"

#include <array>

class AccountProfileController;
class MyButton;
class MyTextField;
class QLabel;
class TextController;

// The password tab: the account's name, then the current password (may stay empty for an account
// without one), the new one and its confirmation, and OK; a success empties the three fields.
class PasswordChangedWidget : public AccountTabBody {
    Q_OBJECT

public:
    PasswordChangedWidget(AccountTabContext context, std::shared_ptr<AccountProfileController> controller,
        QWidget* parent = nullptr);

    void showRecord(const SdkUserInfo& user) override;
    TextController* current() const { return texts_[0]; }
    TextController* next() const { return texts_[1]; }
    TextController* confirmation() const { return texts_[2]; }
    MyButton* okButton() const { return ok_; }
    QLabel* accountLine() const { return account_; }
    void submit();

protected:
    void retranslate() override;

private:
    std::shared_ptr<AccountProfileController> controller_;
    QString name_;
    QLabel* account_;
    std::array<TextController*, 3> texts_ {};
    std::array<QLabel*, 3> labels_ {};
    std::array<MyTextField*, 3> fields_ {};
    MyButton* ok_;
};
