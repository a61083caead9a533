#include "nas_sdk/log/redaction.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Log lines show a fixed mask in place of a secret: nothing of the value, not even its length.
const QString fixedMask = QStringLiteral("***");

// Every key under which the device API, the cloud tools and the sync service carry a secret:
// session ids, passwords and their digests, verification codes, signatures, signing and
// synchronisation keys. Compared without regard to case.
constexpr std::array secretKeys {
    "sid", "sessionid", "session_id", "login_sid", "from_sid", "mobile_session",
    "token", "access_token",
    "pwd", "passwd", "password", "pwd_md5", "old_pwd_md5", "new_pwd_md5",
    "code", "verify_code", "captcha", "svrmode_captcha",
    "sign", "secret", "key", "readOnlySecret", "readWriteSecret",
};

QString keyAlternation()
{
    QStringList keys;
    for (const char* key : secretKeys) {
        keys << QRegularExpression::escape(QString::fromLatin1(key));
    }
    return keys.join(QLatin1Char('|'));
}

// key=value in a query string, a form body or a cookie header; the key must not continue a
// longer word (design=, nas_sid_count=), and the value ends at & ; # blanks or quotes.
const QRegularExpression& queryPairPattern()
{
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.\-])(%1)=([^&;#\s"']*))").arg(keyAlternation()),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "key": "value" or "key": 123 in a JSON text, and the escaped form \"key\":\"value\" of JSON
// carried inside a JSON string.
const QRegularExpression& jsonMemberPattern()
{
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"((\\?")(%1)\1(\s*:\s*)(?:\1((?:(?!\1)[^\\]|\\.)*?)\1|(-?\d[\d.eE+\-]*)))").arg(keyAlternation()),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

template <class Replace>
QString replaceMatches(const QString& text, const QRegularExpression& pattern, Replace replace)
{
    QString result;
    qsizetype copiedUpTo = 0;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        result += replace(match);
        copiedUpTo = match.capturedEnd();
    }
    if (copiedUpTo == 0) {
        return text;
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

// The mask of a value as it stands, escaped, inside a JSON text: a tail that would carry a quote
// or part of an escape is left out, so the text stays readable as JSON.
QString maskInJsonText(const QString& escapedSecret)
{
    QString masked = Redaction::mask(escapedSecret);
    if (masked.contains(QLatin1Char('"')) || masked.contains(QLatin1Char('\\'))) {
        return fixedMask;
    }
    return masked;
}

} // namespace

namespace Redaction {

nlohmann::ordered_json maskedValue(const nlohmann::ordered_json& value)
{
    if (value.is_null() || value.is_boolean()) {
        return value; // nothing secret in a missing value or a flag
    }
    if (value.is_string()) {
        return Redaction::mask(QString::fromStdString(value.get_ref<const std::string&>())).toStdString();
    }
    if (value.is_number()) {
        return Redaction::mask(QString::fromStdString(value.dump())).toStdString();
    }
    return fixedMask.toStdString(); // a structure under a secret key is hidden whole
}

QString mask(QStringView secret)
{
    if (secret.isEmpty()) {
        return {};
    }
    return fixedMask;
}

bool isSecretKey(QStringView key)
{
    for (const char* secretKey : secretKeys) {
        if (key.compare(QLatin1String(secretKey), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool isSecretKey(std::string_view key)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const char* secretKey : secretKeys) {
        const std::string_view secret(secretKey);
        if (secret.size() == key.size()
            && std::equal(key.begin(), key.end(), secret.begin(), [&](char a, char b) { return lower(a) == lower(b); })) {
            return true;
        }
    }
    return false;
}

nlohmann::ordered_json redact(const nlohmann::ordered_json& value)
{
    if (value.is_object()) {
        auto result = nlohmann::ordered_json::object();
        for (const auto& [key, member] : value.items()) {
            result[key] = isSecretKey(std::string_view(key)) ? maskedValue(member) : redact(member);
        }
        return result;
    }
    if (value.is_array()) {
        auto result = nlohmann::ordered_json::array();
        for (const auto& element : value) {
            result.push_back(redact(element));
        }
        return result;
    }
    if (value.is_string()) {
        // A text may hold an address with its query or a JSON document of its own; one with
        // neither "=" nor a quote holds no secret either (most texts: names, paths).
        const std::string& text = value.get_ref<const std::string&>();
        if (text.find_first_of("=\"") == std::string::npos) {
            return value;
        }
        const QString redacted = redactText(QString::fromStdString(text));
        return redacted.toStdString();
    }
    return value;
}

QString redactText(const QString& text)
{
    if (!text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char('"'))) {
        return text;
    }
    const QString withoutJsonSecrets = replaceMatches(text, jsonMemberPattern(), [](const QRegularExpressionMatch& match) {
        const QString quote = match.captured(1);
        const QString secret = match.hasCaptured(4) ? match.captured(4) : match.captured(5);
        return quote + match.captured(2) + quote + match.captured(3) + quote + maskInJsonText(secret) + quote;
    });
    return replaceMatches(withoutJsonSecrets, queryPairPattern(), [](const QRegularExpressionMatch& match) {
        return match.captured(1) + QLatin1Char('=') + mask(match.captured(2));
    });
}

} // namespace Redaction
