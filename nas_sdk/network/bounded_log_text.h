#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QtGlobal>

#include <string_view>

// The masked log text of a JSON value cut at `maxLength` characters, as
// LogForm::truncated(LogMessage(Redaction::redact(value)).text()) gives it, without copying the
// value or writing more of its text than the cut keeps: the rest is only counted. An answer of
// any size then costs one walk over it.
namespace BoundedLogText {

QString of(const nlohmann::ordered_json& value, qsizetype maxLength);

// The same for a text logged as it is (not as JSON): LogForm::truncated(Redaction::redactText(text)),
// with the text cut before it is masked. Only the head's masked length is exact in the count.
QString ofText(std::string_view text, qsizetype maxLength);

} // namespace BoundedLogText
