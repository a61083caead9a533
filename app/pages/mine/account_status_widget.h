#pragma once

#include "app/pages/mine/account_tab_body.h"

class QLabel;

// The status tab: when the account was created and its status, from the record shown.
class AccountStatusWidget : public AccountTabBody {
    Q_OBJECT

public:
    explicit AccountStatusWidget(AccountTabContext context, QWidget* parent = nullptr);

    void showRecord(const SdkUserInfo& user) override;
    QLabel* createdLine() const { return created_; }
    QLabel* statusLine() const { return status_; }

protected:
    void retranslate() override;

private:
    QString createTime_;
    qint64 statusCode_ = -1;
    QLabel* created_;
    QLabel* status_;
};
