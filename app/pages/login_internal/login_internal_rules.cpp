/*
 * Answers the questions of the local sign-in pages from plain values, without keeping state.
 * Failures and taps come back as text keys or small results that the caller has to translate and
 * show. For phones the order matters: formatPhone() supplies the leading "+" without which
 * parseInternational() gives no result.
 */
#include "app/pages/login_internal/login_internal_rules.h"

#include "nas_core/phone/phone_regions.h"
#include "nas_core/shell/regexp_util.h"

namespace LoginInternalRules {

QString formatInternationalPhone(const QString& text)
{
    if (text.startsWith(QLatin1String("00"))) {
        return QLatin1Char('+') + text.mid(2);
    }
    return text;
}

QString formatPhone(const QString& text)
{
    const QString international = formatInternationalPhone(text);
    if (international.startsWith(QLatin1Char('+'))) {
        return international;
    }
    // A calling code typed without "+" or "00" is not recognised: "8613800" becomes "+868613800".
    return QStringLiteral("+86") + international;
}

AccountKind accountKindOf(bool international, int tab)
{
    const int phoneTab = international ? 1 : 0;
    if (international && tab == 0) {
        return AccountKind::userName;
    }
    // Any index other than the phone tab's counts as email here, so the caller must pass a tab
    // that exists.
    return tab == phoneTab ? AccountKind::phone : AccountKind::email;
}

std::optional<QString> addressAndPasswordFailure(const QString& address, const QString& password)
{
    // Tested before the format, so that an empty field asks for an address instead of reporting a
    // wrong one.
    if (address.isEmpty()) {
        return QStringLiteral("login.enterIPAddress");
    }
    if (!RegexpUtil::isValidIPv4(address)) {
        return QStringLiteral("login.ip_error");
    }
    if (password.isEmpty()) {
        return QStringLiteral("login.inputPassword");
    }
    return std::nullopt;
}

int loginModeOf(AccountKind kind)
{
    switch (kind) {
    case AccountKind::userName:
        return 4;
    case AccountKind::phone:
        return 5;
    case AccountKind::email:
        return 6;
    }
    // Reached only by a value outside the enumerators, which then counts as a user name.
    return 4;
}

// The order of the tests is the rule: the codes named here win over networkError, and networkError
// wins over an unknown code. An unknown `msg` together with a network error therefore shows the
// network text, not the raw code.
std::optional<FailureText> failureText(const QString& msg, const QString& data, bool networkError, bool known)
{
    if (msg == QLatin1String("MSG_FORBID_ALREADY")) {
        return FailureText {QStringLiteral("login.forbidAlready")};
    }
    if (msg == QLatin1String("MSG_CAPTCHA_ERR")) {
        return std::nullopt;
    }
    if (msg == QLatin1String("MSG_NOTFOUND")) {
        return FailureText {QStringLiteral("login.userNameOrPasswordIncorrect")};
    }
    if (msg == QLatin1String("MSG_INVALID_USERPWD")) {
        // `data` is a text form, so an answer of null arrives as the word "null" and counts as
        // empty.
        if (!data.isEmpty() && data != QLatin1String("null")) {
            return FailureText {QStringLiteral("login.noPwdSet")};
        }
        return FailureText {msg};
    }
    if (networkError) {
        return FailureText {QStringLiteral("login.networkProblemOrIPAddressChanges")};
    }
    if (!known) {
        return FailureText {msg, true};
    }
    return FailureText {msg};
}

// Only status 5 can lead on to a reset; 0 to 3 explain in a toast why not, and 4 or any other
// value does nothing.
ResetTap resetTapOf(const SdkDeviceInfo& device)
{
    const auto toast = [](const char* key, int seconds = 0) {
        return ResetTap {ResetTap::Kind::toast, QString::fromLatin1(key), seconds};
    };
    switch (device.nasStatus) {
    case 0:
        return toast("common.initSystemPleaseWait");
    case 1:
        return device.isRegist() ? toast("login.cannotResetPwdFormatDiskFirst")
                                 : toast("login.notRegisteredCannotResetPwd");
    case 2:
        return toast("login.cannotResetPwdRecoverDataFirst");
    case 3:
        return toast("mine.diskMissingPleaseInsertDisk");
    case 5:
        // Checked before the model, so the dialog and the notice are reached only with an
        // administrator name present.
        if (device.adminUsername.isEmpty()) {
            return toast("login.accountIsEmptyResetPwdAnotherMethod", 2);
        }
        if (device.nasModel == userResetModel) {
            return ResetTap {ResetTap::Kind::resetDialog};
        }
        return ResetTap {ResetTap::Kind::adminNotice};
    default:
        return {};
    }
}

} // namespace LoginInternalRules

namespace LoginInternalRules {

std::optional<ParsedPhone> parseInternational(const QString& number)
{
    if (!number.startsWith(QLatin1Char('+'))) {
        return std::nullopt;
    }
    const QString digits = number.mid(1);
    for (const QChar character : digits) {
        if (!character.isDigit()) {
            return std::nullopt;
        }
    }
    std::optional<PhoneRegion> best;
    for (const PhoneRegion& region : PhoneRegions::all()) {
        const QString code = QString::number(region.callingCode);
        // At least one digit must remain after the code, so a bare "+86" does not match 86. The
        // comparison of lengths is strict, so among regions sharing a code the first listed stays.
        // If 1 and 1242 are both listed, "+12425550" is split after 1242, leaving "5550".
        if (digits.startsWith(code) && digits.size() > code.size()
            && (!best || code.size() > QString::number(best->callingCode).size())) {
            best = region;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return ParsedPhone {best->isoCode, digits.mid(QString::number(best->callingCode).size())};
}

QString isoCodeOfCallingCode(int callingCode)
{
    for (const PhoneRegion& region : PhoneRegions::all()) {
        if (region.callingCode == callingCode) {
            return region.isoCode;
        }
    }
    return QStringLiteral("CN");
}

} // namespace LoginInternalRules
