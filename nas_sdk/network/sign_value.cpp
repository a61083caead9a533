/*
 * Signs a parameter map. getSignValue sorts the keys, drops null and empty values, joins the rest
 * as encoded pairs, appends the key and hashes the text; the log gets a redacted copy and a masked
 * signature.
 */
#include "nas_sdk/network/sign_value.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"

#include <QCryptographicHash>
#include <QStringList>

#include <algorithm>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

namespace {

bool isUnreservedInComponent(char byte)
{
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
        return true;
    }
    constexpr std::string_view marks = "-_.!~*'()";
    return marks.find(byte) != std::string_view::npos;
}

// The value's text form: a text as it is, a number in its JSON form (integers in decimal).
QString textOf(const Json& value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    // With replace, invalid UTF-8 inside a nested value becomes a replacement character; the
    // default handler would throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool isKept(const Json& value)
{
    return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

} // namespace

namespace NasUtils {

QString uriComponent(QStringView text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    QString encoded;
    const QByteArray bytes = text.toUtf8();
    for (const char byte : bytes) {
        if (isUnreservedInComponent(byte)) {
            encoded += QLatin1Char(byte);
            continue;
        }
        // A byte above 0x7F can be negative as char and would index outside the digit table;
        // unsigned, "é" (C3 A9) becomes "%C3%A9".
        const auto code = static_cast<unsigned char>(byte);
        encoded += QLatin1Char('%');
        encoded += QLatin1Char(hexDigits[code >> 4U]);
        encoded += QLatin1Char(hexDigits[code & 0x0FU]);
    }
    // Only an encoded plus matches: "a+b" stays "a+b", while the literal text "%2B" is already
    // "%252B" and keeps that form.
    encoded.replace(QStringLiteral("%2B"), QStringLiteral("+"));
    return encoded;
}

QString getSignValue(const Json& params, QStringView signingKey)
{
    std::vector<std::string> keys;
    if (params.is_object()) {
        for (const auto& [key, value] : params.items()) {
            keys.push_back(key);
        }
    }
    // ordered_json keeps insertion order, so sorting makes the signature independent of it; bytes
    // decide, "B" before "a".
    std::sort(keys.begin(), keys.end());

    Json logged = params.is_object() ? params : Json::object();
    // Removed from the log copy only; the signature still covers it.
    logged.erase("captcha");
    Log::i(QStringLiteral("params :") + LogMessage(Redaction::redact(logged)).text());

    QStringList pairs;
    for (const std::string& key : keys) {
        const Json& value = params.at(key);
        if (!isKept(value)) {
            continue;
        }
        const QString text = textOf(value);
        pairs << QString::fromStdString(key) + QLatin1Char('=') + (key == "email" ? text : uriComponent(text));
    }
    // For example {b: 2, a: "x y", c: null} gives "a=x%20y&b=2&key=" and the key; with nothing
    // kept the text starts at "&key=".
    const QString signedText = pairs.join(QLatin1Char('&')) + QStringLiteral("&key=") + signingKey.toString();
    const QString signature = QString::fromLatin1(
        QCryptographicHash::hash(signedText.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    Log::i(QStringLiteral("signValue :") + Redaction::mask(signature));
    return signature;
}

} // namespace NasUtils
