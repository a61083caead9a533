/*
 * Checks a user name, a password and its repetition, and publishes one error text for each, where
 * an empty text means the field passed. Once onInit() has run, each edit triggers the check of its
 * own field. The validate methods that return a bool run the checks again, so untouched fields are
 * judged too, and then answer from the error texts.
 */
#include "app/pages/login/user_account_controller.h"

#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// QChar::isSpace() also accepts tabs, line breaks and the full-width space of Chinese input
// methods.
bool hasBlank(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar character) { return character.isSpace(); });
}

// Covers the main block of Chinese characters only; Chinese punctuation such as the full stop
// U+3002 lies outside it. The expression is static, so it is built once.
bool hasChinese(const QString& text)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return chinese.match(text).hasMatch();
}

// A match anywhere in the text is enough, so a pattern meant for the whole text must carry its own
// anchors.
bool matches(const QString& pattern, const QString& text)
{
    return QRegularExpression(pattern).match(text).hasMatch();
}

} // namespace

UserAccountController::UserAccountController(QObject* parent)
    : QObject(parent)
    , usernameController(new TextController(QString(), this))
    , passwordController(new TextController(QString(), this))
    , confirmController(new TextController(QString(), this))
{
}

// Until this runs, typing changes no error text; only a direct call to a validate method does.
void UserAccountController::onInit()
{
    connect(usernameController, &TextController::textChanged, this, [this] { validateUsernameText(); });
    connect(passwordController, &TextController::textChanged, this, [this] { validatePasswordText(); });
    connect(confirmController, &TextController::textChanged, this, [this] { validateConfirmPassword(); });
}

// The pattern alone decides; the tests after it merely choose the wording for a refused name, and
// the first that fits wins. A refused "ab c" has 4 characters and gets the length text, not the
// one about spaces.
void UserAccountController::validateUsernameText()
{
    const auto& login = nas_file_manager::t().login();
    const QString& name = usernameController->text();
    if (matches(usernamePattern, name)) {
        usernameError = QString();
        usernameValid = true;
        return;
    }
    usernameValid = false;
    if (name.isEmpty()) {
        usernameError = login.usernameCannotBeEmpty();
    } else if (name.size() < 6) {
        usernameError = login.usernameMustBeSixCharactersLong();
    } else if (hasBlank(name)) {
        usernameError = login.spacesAreNotAllowed();
    } else if (hasChinese(name)) {
        usernameError = login.noChineseCharactersAllowed();
    } else {
        usernameError = login.onlyLettersAndNumbers();
    }
}

void UserAccountController::validatePasswordText()
{
    const auto& login = nas_file_manager::t().login();
    const QString& password = passwordController->text();
    if (password.isEmpty()) {
        passwordError = login.passwordCannotBeEmpty();
    } else if (matches(passwordPattern, password)) {
        passwordError = QString();
        // The repetition is compared with the password, so its verdict can change when only the
        // password was edited. With an empty repetition this already sets the request to enter it
        // again.
        validateConfirmPassword();
    } else if (hasBlank(password)) {
        passwordError = login.passwordCannotContainSpaces();
    } else if (hasChinese(password)) {
        passwordError = login.noChineseCharactersInPwd();
    } else {
        passwordError = login.pwdLetterOrNumbersOnly();
    }
}

// Compares the two texts exactly and does not check the password's own form.
void UserAccountController::validateConfirmPassword()
{
    const auto& login = nas_file_manager::t().login();
    const QString& confirmation = confirmController->text();
    if (confirmation.isEmpty()) {
        confirmError = login.enterPwdAgain();
    } else if (confirmation != passwordController->text()) {
        confirmError = login.twoPasswordDoNotMatch();
    } else {
        confirmError = QString();
    }
}

// Runs all three checks before answering, so every wrong field shows its error, not just the
// first.
bool UserAccountController::validateAll()
{
    validateUsernameText();
    validatePasswordText();
    validateConfirmPassword();
    return usernameError.value().isEmpty() && passwordError.value().isEmpty() && confirmError.value().isEmpty();
}

// Ignores the repetition in its answer, though a valid password still refreshes that error text.
bool UserAccountController::validateUsernameAndPwd()
{
    validateUsernameText();
    validatePasswordText();
    return usernameError.value().isEmpty() && passwordError.value().isEmpty();
}

bool UserAccountController::validateUsername()
{
    validateUsernameText();
    return usernameError.value().isEmpty();
}

bool UserAccountController::validatePwd()
{
    validatePasswordText();
    validateConfirmPassword();
    return passwordError.value().isEmpty() && confirmError.value().isEmpty();
}

// Runs no check itself: it gives the first error left by the latest ones, in the order name,
// password, repetition, or an empty text.
QString UserAccountController::getErrorValue() const
{
    if (!usernameError.value().isEmpty()) {
        return usernameError.value();
    }
    if (!passwordError.value().isEmpty()) {
        return passwordError.value();
    }
    return confirmError.value();
}
