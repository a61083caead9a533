#include "nas_sdk/log/redaction.h"

#include "nas_sdk/log/json_member_value.h"
#include "nas_sdk/util/json_depth.h"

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
    // The contact details of an account.
    "phone_no", "phoneNo", "phone", "email",
    // A cloud drive's sign-in and bound account.
    "uuid", "LoginUrl", "msisdn", "storage_user",
};

QString keyAlternation()
{
    QStringList keys;
    for (const char* key : secretKeys) {
        keys << QRegularExpression::escape(QString::fromLatin1(key));
    }
    return keys.join(QLatin1Char('|'));
}

// key= in a query string, a form body or a cookie header; the key must not continue a longer
// word (design=, nas_sid_count=). Where its value ends is found by queryValueAt.
const QRegularExpression& queryKeyPattern()
{
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w.\-])(%1)=)").arg(keyAlternation()), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The backslashes right before `position`.
qsizetype backslashesBefore(QStringView text, qsizetype position)
{
    qsizetype count = 0;
    while (position - count > 0 && text[position - count - 1] == QLatin1Char('\\')) {
        ++count;
    }
    return count;
}

// Where a query value lies: the value itself, the end of all it takes (closing quote
// included), and its opening quote with the backslashes before it ("" for a bare value).
struct QueryValue {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype takenUpTo = 0;
    QString quote;
};

// A query value from `start`: quoted ("...", or \"...\" and deeper inside JSON text) up to the
// quote escaped as the opening one was, or the text's end; bare up to & ; # blanks or quotes.
QueryValue queryValueAt(QStringView text, qsizetype start)
{
    qsizetype position = start;
    while (position < text.size() && text[position] == QLatin1Char('\\')) {
        ++position;
    }
    if (position < text.size() && text[position] == QLatin1Char('"')) {
        const qsizetype level = position - start;
        QueryValue value {position + 1, text.size(), text.size(), text.mid(start, level + 1).toString()};
        for (qsizetype close = position + 1; close < text.size(); ++close) {
            if (text[close] == QLatin1Char('"') && backslashesBefore(text, close) == level) {
                value.end = close - level;
                value.takenUpTo = close + 1;
                break;
            }
        }
        return value;
    }
    position = start;
    while (position < text.size() && !QStringView(u"&;#\"'").contains(text[position]) && !text[position].isSpace()) {
        ++position;
    }
    return {start, position, position, QString()};
}

// The text with the value of every secret query pair masked.
QString maskQueryPairs(const QString& text)
{
    QString result;
    qsizetype copiedUpTo = 0;
    auto matches = queryKeyPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() < copiedUpTo) {
            continue; // inside a value already masked
        }
        const QueryValue value = queryValueAt(text, match.capturedEnd());
        result += QStringView(text).mid(copiedUpTo, match.capturedEnd() - copiedUpTo);
        result += value.quote + Redaction::mask(QStringView(text).mid(value.start, value.end - value.start)) + value.quote;
        copiedUpTo = value.takenUpTo;
    }
    if (copiedUpTo == 0) {
        return text;
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
}

// "key": or \"key\": (JSON carried inside a JSON string) in a JSON text; its value is found by
// JsonMemberValue.
const QRegularExpression& jsonMemberKeyPattern()
{
    thread_local const QRegularExpression pattern(
        QStringLiteral(R"((\\?")(%1)\1(\s*:\s*))").arg(keyAlternation()), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The text with the value of every secret member replaced by the quoted mask: texts, numbers,
// and lists or maps whole.
QString maskJsonMembers(const QString& text)
{
    QString result;
    qsizetype copiedUpTo = 0;
    qsizetype searchFrom = 0;
    const QRegularExpression& pattern = jsonMemberKeyPattern();
    while (searchFrom < text.size()) {
        const QRegularExpressionMatch match = pattern.match(text, searchFrom);
        if (!match.hasMatch()) {
            break;
        }
        const QString quote = match.captured(1);
        const auto extent = JsonMemberValue::extentAt(text, match.capturedEnd(), quote.size() == 2);
        if (!extent) {
            searchFrom = match.capturedEnd();
            continue;
        }
        result += QStringView(text).mid(copiedUpTo, match.capturedEnd() - copiedUpTo);
        result += quote + (extent->emptyText ? QString() : fixedMask) + quote;
        copiedUpTo = extent->end;
        searchFrom = extent->end;
    }
    if (copiedUpTo == 0) {
        return text;
    }
    result += QStringView(text).mid(copiedUpTo);
    return result;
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

namespace {

// An account name that is a phone number or an e-mail address.
bool isContactName(const nlohmann::ordered_json& value)
{
    if (!value.is_string()) {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (text.find('@') != std::string::npos) {
        return true;
    }
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits >= 5
           && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == ' '; });
}

} // namespace

bool hidesMember(std::string_view key, const nlohmann::ordered_json& value)
{
    return isSecretKey(key) || (key == "name" && isContactName(value));
}

namespace {

// Past the depth limit of parsed JSON (a tree built in code) a structure is hidden whole.
nlohmann::ordered_json redactAt(const nlohmann::ordered_json& value, int depth)
{
    if (depth >= JsonDepth::maxDepth && value.is_structured()) {
        return fixedMask.toStdString();
    }
    if (value.is_object()) {
        auto result = nlohmann::ordered_json::object();
        for (const auto& [key, member] : value.items()) {
            result[key] = hidesMember(key, member) ? maskedValue(member) : redactAt(member, depth + 1);
        }
        return result;
    }
    if (value.is_array()) {
        auto result = nlohmann::ordered_json::array();
        for (const auto& element : value) {
            result.push_back(redactAt(element, depth + 1));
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

} // namespace

nlohmann::ordered_json redact(const nlohmann::ordered_json& value)
{
    return redactAt(value, 0);
}

QString redactText(const QString& text)
{
    if (!text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char('"'))) {
        return text;
    }
    // Query pairs first: a JSON member's masked value may hold the start of a quoted query
    // value ("pwd":"x sid="SECRET"), and masking the member first would hide the query key from
    // the second pass while its value stays in the clear.
    return maskJsonMembers(maskQueryPairs(text));
}

} // namespace Redaction
