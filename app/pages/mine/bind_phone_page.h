#pragma once

#include "app/pages/mine/account_tab_body.h"

class AccountBindingController;
class MyButton;
class PhoneCodeForm;

// The phone binding tab: the number with its country, the code, and OK, which works only once a
// code was sent (or its count-down ended) and while no binding runs.
class BindPhonePage : public AccountTabBody {
    Q_OBJECT

public:
    BindPhonePage(AccountTabContext context, std::shared_ptr<AccountBindingController> controller,
        QWidget* parent = nullptr);

    PhoneCodeForm* form() const { return form_; }
    MyButton* okButton() const { return ok_; }
    bool confirmed() const { return confirmed_; }
    void submit();

protected:
    void retranslate() override;

private:
    void updateOk();

    std::shared_ptr<AccountBindingController> controller_;
    PhoneCodeForm* form_;
    MyButton* ok_;
    bool confirmed_ = false;
};
