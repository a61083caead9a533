/*
 * Checks passwords, IPv4 addresses and phone numbers, and rewrites plain device addresses to
 * https. The toast-showing checks test for the simplest mistake first, so the user sees one
 * message per attempt. replaceHttpIp finds candidates with a loose pattern and lets isValidIPv4
 * decide on each.
 */
#include "nas_core/shell/regexp_util.h"

#include "nas_core/i18n/strings.g.h"
#include "nas_core/phone/phone_regions.h"
#include "nas_core/utils/toast.h"
#include "nas_sdk/log/log.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The characters "." refuses in ECMAScript patterns; others, such as U+0085, count as ordinary
// characters.
bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029);
}

const QRegularExpression& ipv4()
{
    // Anchored at both ends of the text: "$" alone would also take a text ending in a line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\.){3}(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9]))")));
    return pattern;
}

const QRegularExpression& httpIp()
{
    static const QRegularExpression pattern(QStringLiteral(R"(http://(([0-9]{1,3}\.){3}[0-9]{1,3})/)"));
    return pattern;
}

} // namespace

bool RegexpUtil::matchesPassWordReg(const QString& password)
{
    // The pattern's own reading, in UTF-16 units as it was written for: any characters but line
    // breaks, 6 to 16 of them, among them a digit and a letter of ASCII.
    if (password.size() < 6 || password.size() > 16) {
        return false;
    }
    if (std::any_of(password.begin(), password.end(), isLineBreak)) {
        return false;
    }
    // Compared by range because QChar::isDigit would also accept digits of other scripts.
    const bool digit = std::any_of(password.begin(), password.end(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    const bool letter = std::any_of(password.begin(), password.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    });
    return digit && letter;
}

bool RegexpUtil::passWordCheck(const QString& password)
{
    const auto& t = nas_core::t();
    if (password.isEmpty()) {
        showQueuedToast(t.login().passwordCannotBeEmpty());
        return false;
    }
    // The same minimum as in matchesPassWordReg; keep the two in step, or short passwords get the
    // wrong message.
    if (password.size() < 6) {
        showQueuedToast(t.mine().passwordCannotBeLessThanSixCharacters());
        return false;
    }
    if (!matchesPassWordReg(password)) {
        showQueuedToast(t.mine().mustIncludeBothBumAndLetters());
        return false;
    }
    return true;
}

bool RegexpUtil::isValidIPv4(const QString& text)
{
    return ipv4().match(text).hasMatch();
}

QString RegexpUtil::replaceHttpIp(const QString& text, const QString& host)
{
    QString result;
    qsizetype copied = 0;
    auto matches = httpIp().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (!isValidIPv4(match.captured(1))) {
            // `copied` stays put, so the skipped address goes out unchanged with the next stretch
            // of text.
            continue;
        }
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += QStringLiteral("https://") + host + QLatin1Char('/');
        copied = match.capturedEnd();
    }
    // Without any replacement `copied` is still 0 and this copies the whole text.
    result += QStringView(text).mid(copied);
    return result;
}

bool phoneCheck(const QString& phone, const QString& regionCode)
{
    const auto& t = nas_core::t();
    if (phone.isEmpty()) {
        showQueuedToast(t.mine().phoneNumberCannotBeEmpty());
        return false;
    }
    const bool valid = PhoneRegions::isValidNumber(phone, regionCode);
    Log::d(QStringLiteral("phoneCheck isValid :") + (valid ? QStringLiteral("true") : QStringLiteral("false")));
    if (!valid) {
        showQueuedToast(t.login().enterValidPhoneNumber());
    }
    return valid;
}
