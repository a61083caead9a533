/*
 * Holds the stateless input checks and text helpers of the sign-in forms; phoneRefusal() decides
 * about a number and phoneCheck() only adds the toast, so the two agree.
 */
#include "app/pages/login/login_checks.h"

#include "app/pages/login/login_sdk.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/phone/phone_regions.h"
#include "nas_core/shell/language_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

namespace LoginChecks {

bool phoneCheck(const LoginSdk& sdk, const QString& phone, const QString& regionCode)
{
    const QString refusal = phoneRefusal(phone, regionCode);
    if (!refusal.isEmpty()) {
        sdk.toast(refusal);
    }
    return refusal.isEmpty();
}

QString phoneRefusal(const QString& phone, const QString& regionCode)
{
    const auto& table = nas_file_manager::t();
    if (phone.isEmpty()) {
        return table.mine().phoneNumberCannotBeEmpty();
    }
    const bool valid = PhoneRegions::isValidNumber(phone, regionCode);
    // The log gets the verdict, not the number.
    Log::d(QStringLiteral("phoneCheck isValid :") + (valid ? QStringLiteral("true") : QStringLiteral("false")));
    return valid ? QString() : table.login().enterValidPhoneNumber();
}

bool isEmail(const QString& text)
{
    return DialogUtil::isEmail(text);
}

QString languageCode()
{
    return LanguageUtil::getLanguageCode();
}

QString interfaceLanguage()
{
    const auto locale = nas_file_manager::LocaleSettings::currentLocale();
    // The locale's enum value serves as the index, so the enum and supportedCodes() must keep the
    // same order.
    return nas_file_manager::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)].languageCode;
}

QString maskContact(const QString& contact)
{
    // Two characters or fewer would otherwise show whole: "12345" becomes "***45", but "12"
    // becomes "***".
    if (contact.size() <= 2) {
        return QStringLiteral("***");
    }
    return QStringLiteral("***") + contact.right(2);
}

} // namespace LoginChecks
