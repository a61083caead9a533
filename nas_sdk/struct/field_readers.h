#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <string_view>

// Readers of one field of a JSON map, for the value records that copy their JSON into typed
// fields (SdkUserInfo, SdkDeviceEntity ...). None of them fails on a missing or mistyped value.
// `map` may be any JSON value: a non-object reads as if the key were missing.
namespace FieldReaders {

using Json = nlohmann::ordered_json;

// The value's text form ("" when missing or null); the same text form as SdkObject::getString.
QString stringReader(const Json& map, std::string_view key);
// A number unchanged; for anything else its text parsed as an integer or real number, or -1 if
// parsing fails. Callers turn the result into an integer.
double numReader(const Json& map, std::string_view key);
// numReader converted to an integer, exact for integer values of any size (no trip through a
// real); a real is truncated toward zero, -1 when the value is no number.
qint64 intReader(const Json& map, std::string_view key);
// As SdkObject::getBool.
bool boolReader(const Json& map, std::string_view key);
// The value if it is a list, else a fresh empty list.
Json listReader(const Json& map, std::string_view key);

} // namespace FieldReaders
