/*
 * Builds the phone number row and the code row into a column handed in by the caller and reads
 * both back on demand. The get-code button and phone() use the same conversion, so a code request
 * and a later submit describe the number alike. Return in either row ends in the one submitted
 * signal.
 */
#include "app/pages/mine/phone_code_form.h"

#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/account_tab_body.h"
#include "app/util/app_texts.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QLineEdit>
#include <QVBoxLayout>

PhoneEntry phoneEntryOf(const CommonIntlPhoneNumWidget& field)
{
    const IntlPhoneNumber number = field.phoneNumber();
    return PhoneEntry {number.countryISOCode, number.number, number.completeNumber()};
}

PhoneCodeForm::PhoneCodeForm(QVBoxLayout* column, QWidget* parent, DialogHost* dialogs, RequestCode requestCode)
    : QObject(parent)
    , number_(new TextController(QString(), this))
    , code_(new TextController(QString(), this))
{
    CommonIntlPhoneNumWidget::Options phone;
    phone.controller = number_;
    phone.dialogs = dialogs;
    phoneField_ = new CommonIntlPhoneNumWidget(std::move(phone), parent);
    phoneField_->setObjectName(QStringLiteral("accountPhoneField"));
    phoneField_->setFixedWidth(AccountTabBody::fieldWidth);
    column->addWidget(phoneField_);

    MyTextField::Options options;
    options.controller = code_;
    options.maxLength = AccountRules::codeMaxLength;
    options.keyboardType = KeyboardType::number;
    options.height = 48;
    // The closure reads the field when it runs, so the code is requested for the number and
    // country standing at that moment, not those present when the form was built.
    options.getVCode = [this, requestCode = std::move(requestCode)]() { return requestCode(phoneEntryOf(*phoneField_)); };
    // Listeners get the same signal for whatever status is reported; the value itself is not
    // passed on.
    options.onVCodeStatus = [this](VCodeStatus) { Q_EMIT codeFetched(); };
    codeField_ = new MyTextField(std::move(options), parent);
    codeField_->setObjectName(QStringLiteral("accountCodeField"));
    codeField_->setFixedWidth(AccountTabBody::fieldWidth);
    column->addWidget(codeField_);
    connect(codeField_, &MyTextField::submitted, this, &PhoneCodeForm::submitted);
    connect(phoneField_->input(), &QLineEdit::returnPressed, this, &PhoneCodeForm::submitted);
    // Comes last because it writes the placeholders into both fields, which must exist by then.
    retranslate();
}

PhoneEntry PhoneCodeForm::phone() const
{
    return phoneEntryOf(*phoneField_);
}

QString PhoneCodeForm::code() const
{
    return code_->text();
}

void PhoneCodeForm::retranslate()
{
    const auto& login = appTexts(phoneField_).login();
    phoneField_->input()->setPlaceholderText(login.enterPhoneNumber());
    codeField_->input()->setPlaceholderText(login.smsInput());
}
