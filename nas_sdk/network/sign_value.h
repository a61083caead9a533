#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringView>

// The signature of the maker's cloud tool calls.
namespace NasUtils {

// The signature of a parameter map (text, integer or null values): the kept entries (present,
// not the empty text) in ascending key order as key=value pairs, each value URI-component
// encoded except that of "email", joined with "&", followed by "&key=" and the signing key; the
// MD5 of that text as 32 upper-case hexadecimal digits. Logs the parameters (the verification
// code left out, secrets masked) and the masked signature, never the key or the signed text.
QString getSignValue(const nlohmann::ordered_json& params, QStringView signingKey);

// The URI-component encoding of the signature: every UTF-8 byte other than A-Z, a-z, 0-9 and
// - _ . ! ~ * ' ( ) as "%XX" (upper-case hexadecimal), then every "%2B" back to "+".
QString uriComponent(QStringView text);

} // namespace NasUtils
