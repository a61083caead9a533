#include "app/pages/login/login_checks.h"

#include "app/pages/login/login_sdk.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <string>

namespace LoginChecks {

bool phoneCheck(const LoginSdk& sdk, const QString& phone, const QString& regionCode)
{
    const auto& table = nas_file_manager::t();
    if (phone.isEmpty()) {
        sdk.toast(table.mine().phoneNumberCannotBeEmpty());
        return false;
    }
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    const bool parsed = util->Parse(phone.toStdString(), regionCode.toUpper().toStdString(), &number)
                        == PhoneNumberUtil::NO_PARSING_ERROR;
    const bool valid = parsed && util->IsValidNumberForRegion(number, regionCode.toUpper().toStdString());
    Log::d(QStringLiteral("phoneCheck isValid :") + (valid ? QStringLiteral("true") : QStringLiteral("false")));
    if (!valid) {
        sdk.toast(table.login().enterValidPhoneNumber());
    }
    return valid;
}

bool isEmail(const QString& text)
{
    return DialogUtil::isEmail(text);
}

QString languageCode()
{
    const auto locale = nas_file_manager::LocaleSettings::currentLocale();
    const auto& codes = nas_file_manager::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)];
    return (codes.countryCode.isEmpty() ? codes.languageCode : codes.countryCode).toUpper();
}

QString interfaceLanguage()
{
    const auto locale = nas_file_manager::LocaleSettings::currentLocale();
    return nas_file_manager::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)].languageCode;
}

QString maskContact(const QString& contact)
{
    if (contact.size() <= 2) {
        return QStringLiteral("***");
    }
    return QStringLiteral("***") + contact.right(2);
}

} // namespace LoginChecks
