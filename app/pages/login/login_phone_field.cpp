#include "app/pages/login/login_phone_field.h"

#include "nas_core/phone/phone_regions.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/text_controller.h"

#include <QVBoxLayout>

LoginPhoneField::LoginPhoneField(QWidget* parent)
    : QWidget(parent)
    , number_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("loginPhoneField"));
    CommonIntlPhoneNumWidget::Options options;
    options.controller = number_;
    // As high as the sign-in forms' other fields.
    options.height = fieldHeight;
    // The field is this widget's child: it calls back only while this lives.
    options.onCountry = [this](const QString& isoCode) { Q_EMIT countryChanged(isoCode); };
    options.onChanged = [this](const IntlPhoneNumber& number) { Q_EMIT numberChanged(number.completeNumber()); };
    field_ = new CommonIntlPhoneNumWidget(options, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field_);
}

QString LoginPhoneField::text() const
{
    return field_->phoneNumber().number;
}

QString LoginPhoneField::regionCode() const
{
    return field_->country().isoCode;
}

QString LoginPhoneField::fullNumber() const
{
    return field_->phoneNumber().completeNumber();
}

bool LoginPhoneField::setRegionCode(const QString& regionCode)
{
    if (!PhoneRegions::find(regionCode)) {
        return false;
    }
    field_->setCountry(regionCode);
    Q_EMIT numberChanged(fullNumber()); // the dialling code is part of the number
    return true;
}

QLineEdit* LoginPhoneField::input() const
{
    return field_->input();
}
