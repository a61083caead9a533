#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringView>

// The one place that decides what a log line may not carry: passwords and their digests,
// verification codes, session ids, synchronisation secrets, signing keys, and the phone numbers
// and e-mail addresses of accounts.
namespace Redaction {

// The masked form of one secret value: "" stays "", anything else becomes the fixed mask "***".
QString mask(QStringView secret);

// True for the keys whose values are secrets (sid, sessionid, pwd_md5, code, sign ...).
bool isSecretKey(QStringView key);
// The same for a UTF-8 key, without converting it.
bool isSecretKey(std::string_view key);

// True when a JSON member's value may not be logged: its key is secret, or it is an account
// "name" that is a phone number or an e-mail address.
bool hidesMember(std::string_view key, const nlohmann::ordered_json& value);
// What a secret key's value becomes in a log: null and booleans stay, texts and numbers are
// masked, a structure becomes the fixed mask.
nlohmann::ordered_json maskedValue(const nlohmann::ordered_json& value);

// A copy of the JSON value with the values of every secret key masked, at any depth.
nlohmann::ordered_json redact(const nlohmann::ordered_json& value);

// The text with the values of secret keys masked where they stand as query parameters
// (sid=...&) or as JSON members ("sid":"...").
QString redactText(const QString& text);

} // namespace Redaction
