/*
 * Checks typed account data and makes names fit to show. Each refusal function tests its rules in
 * a fixed order and returns the text of the first one broken, so moving a test changes which
 * message the user sees. User names, phones and e-mails are handed to the sign-in's own checks,
 * which keeps both places in agreement. The functions keep no state between calls.
 */
#include "app/pages/mine/account_rules.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/user_account_controller.h"
#include "nas_core/shell/regexp_util.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <algorithm>

namespace AccountRules {

namespace {

// The Arabic letter mark, the left-to-right and right-to-left marks, the embeddings and overrides,
// and the isolates of Unicode.
bool isDirectionControl(char16_t unit)
{
    return unit == 0x061C || unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
        || (unit >= 0x2066 && unit <= 0x2069);
}

} // namespace

bool isControl(QChar character)
{
    // Direction controls belong to the Unicode format category, not to Other_Control, so the
    // category test alone would let them through.
    return character.category() == QChar::Other_Control || isDirectionControl(character.unicode());
}

QString visibleName(const QString& name)
{
    if (std::none_of(name.cbegin(), name.cend(), [](QChar c) { return isDirectionControl(c.unicode()); })) {
        return name;
    }
    QString shown;
    // One replaced character grows from 1 unit to 8, as in "<U+202E>"; the reserve leaves room for
    // one and the string grows by itself for more.
    shown.reserve(name.size() + 8);
    for (const QChar character : name) {
        if (isDirectionControl(character.unicode())) {
            // The number is padded to four hex digits: 0x061C gives "061c", and toUpper makes the
            // whole piece "<U+061C>".
            shown += QStringLiteral("<U+%1>").arg(character.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            shown += character;
        }
    }
    return shown;
}

QString nicknameRefusal(const QString& trimmed)
{
    const auto& table = nas_file_manager::t();
    if (trimmed.isEmpty()) {
        return table.login().pleaseEnterNickname();
    }
    // The size counts UTF-16 units, so a single emoji outside the basic plane counts as 2 and
    // passes this test.
    if (trimmed.size() == 1) {
        return table.mine().nicknameMustLong();
    }
    if (std::any_of(trimmed.cbegin(), trimmed.cend(), isControl)) {
        return table.file().cannotContainSpecialCharacters();
    }
    if (trimmed.size() > nicknameMaxLength) {
        return table.mine().nicknameMustLong();
    }
    return {};
}

QString newPasswordRuleRefusal(const QString& password)
{
    const auto& table = nas_file_manager::t();
    if (password.isEmpty()) {
        return table.login().passwordCannotBeEmpty();
    }
    if (password.size() < 6) {
        return table.mine().passwordCannotBeLessThanSixCharacters();
    }
    if (!RegexpUtil::matchesPassWordReg(password)) {
        return table.mine().mustIncludeBothBumAndLetters();
    }
    return {};
}

QString passwordRefusal(const PasswordChangeRequest& request)
{
    // Comes first, so two empty passwords get this text and not the one for an empty password. An
    // empty current password with "abc123" as the new one goes on to the next rule.
    if (request.current == request.next) {
        return nas_file_manager::t().login().newPasswordCannotBeSameAsOriginal();
    }
    if (QString rule = newPasswordRuleRefusal(request.next); !rule.isEmpty()) {
        return rule;
    }
    if (request.next != request.confirmation) {
        return nas_file_manager::t().login().twoPasswordDoNotMatch();
    }
    return {};
}

QString userNameRefusal(const QString& name)
{
    // A throwaway form controller runs the sign-in's own validation, and its error text is the
    // answer.
    UserAccountController rules;
    rules.usernameController->setText(name);
    rules.validateUsername();
    return rules.getErrorValue();
}

QString codeRefusal(const QString& code)
{
    return code.isEmpty() ? nas_file_manager::t().login().pleaseEnterVerificationCode() : QString();
}

QString phoneRefusal(const PhoneEntry& phone)
{
    // The dialling code alone is no number.
    return LoginChecks::phoneRefusal(phone.number.isEmpty() ? QString() : phone.fullNumber, phone.regionCode);
}

QString emailRefusal(const QString& email)
{
    return LoginChecks::isEmail(email) ? QString() : nas_file_manager::t().login().enterValidEmail();
}

} // namespace AccountRules
