#pragma once

#include "app/pages/mine/account_tab_body.h"

class AccountChangeController;
class MyButton;
class PhoneCodeForm;
class QLabel;

// The change-phone tab: the current number, the new one with its country, the code, OK (once a
// code was sent) and the note on what the number is for. A change opens the success dialog,
// whose "Login again" signs out.
class ChangedPhoneNumWidget : public AccountTabBody {
    Q_OBJECT

public:
    ChangedPhoneNumWidget(AccountTabContext context, std::shared_ptr<AccountChangeController> controller,
        QWidget* parent = nullptr);

    void showRecord(const SdkUserInfo& user) override;
    PhoneCodeForm* form() const { return form_; }
    MyButton* okButton() const { return ok_; }
    QLabel* currentLine() const { return current_; }
    bool confirmed() const { return confirmed_; }
    void submit();

protected:
    void retranslate() override;

private:
    void updateOk();

    std::shared_ptr<AccountChangeController> controller_;
    QString phone_;
    QLabel* current_;
    QLabel* prompt_;
    PhoneCodeForm* form_;
    MyButton* ok_;
    QLabel* note_;
    bool confirmed_ = false;
};
