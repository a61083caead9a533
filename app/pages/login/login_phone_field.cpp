#include "app/pages/login/login_phone_field.h"

#include "nas_file_manager/i18n/strings.g.h"

#include <phonenumbers/phonenumberutil.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <array>

namespace {

// The countries offered, the first one preselected.
constexpr std::array<const char*, 8> regions {"CN", "HK", "TW", "US", "GB", "SG", "JP", "AU"};

QString dialCodeOf(const QString& region)
{
    const int code = i18n::phonenumbers::PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(region.toStdString());
    return QStringLiteral("+") + QString::number(code);
}

} // namespace

LoginPhoneField::LoginPhoneField(QWidget* parent)
    : QWidget(parent)
    , country_(new QComboBox(this))
    , input_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("loginPhoneField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const char* region : regions) {
        const QString code = QString::fromLatin1(region);
        country_->addItem(QStringLiteral("%1 %2").arg(code, dialCodeOf(code)), code);
    }
    country_->setObjectName(QStringLiteral("phoneCountry"));
    country_->setFixedHeight(50);
    input_->setObjectName(QStringLiteral("phoneNumber"));
    input_->setFixedHeight(50);
    input_->setPlaceholderText(nas_file_manager::t().login().enterPhoneNumber());
    input_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,20}")), input_));
    row->addWidget(country_);
    row->addWidget(input_, 1);

    // A new country changes the full number as well.
    connect(country_, &QComboBox::currentIndexChanged, this, [this] {
        Q_EMIT countryChanged(regionCode());
        Q_EMIT numberChanged(dialCode() + input_->text());
    });
    connect(input_, &QLineEdit::textChanged, this, [this](const QString& number) {
        Q_EMIT countryChanged(regionCode());
        Q_EMIT numberChanged(dialCode() + number);
    });
}

QString LoginPhoneField::text() const
{
    return input_->text();
}

QString LoginPhoneField::regionCode() const
{
    return country_->currentData().toString();
}

QString LoginPhoneField::dialCode() const
{
    return dialCodeOf(regionCode());
}

bool LoginPhoneField::setRegionCode(const QString& regionCode)
{
    const int index = country_->findData(regionCode);
    if (index < 0) {
        return false;
    }
    country_->setCurrentIndex(index);
    return true;
}
