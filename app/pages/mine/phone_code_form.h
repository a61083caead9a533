#pragma once

#include "app/pages/mine/account_flow_types.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class CommonIntlPhoneNumWidget;
class DialogHost;
class MyTextField;
class QVBoxLayout;
class QWidget;
class TextController;

// The phone number and code rows of the phone tabs: the field with its country choice and the
// code field with its get-code button. The number is read from the field whenever it is used,
// so a country chosen after typing goes with the number. `codeFetched` tells that a code went
// out, or that the count-down ended.
class PhoneCodeForm : public QObject {
    Q_OBJECT

public:
    using RequestCode = std::function<QCoro::Task<bool>(PhoneEntry phone)>;

    PhoneCodeForm(QVBoxLayout* column, QWidget* parent, DialogHost* dialogs, RequestCode requestCode);

    PhoneEntry phone() const;
    QString code() const;
    CommonIntlPhoneNumWidget* phoneField() const { return phoneField_; }
    MyTextField* codeField() const { return codeField_; }
    TextController* number() const { return number_; }
    TextController* codeText() const { return code_; }
    void retranslate();

Q_SIGNALS:
    void codeFetched();
    void submitted();

private:
    TextController* number_;
    TextController* code_;
    CommonIntlPhoneNumWidget* phoneField_;
    MyTextField* codeField_;
};

// The field's number as a request takes it.
PhoneEntry phoneEntryOf(const CommonIntlPhoneNumWidget& field);
