#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QtGlobal>

// The masked log text of a JSON value cut at `maxLength` characters, as
// LogForm::truncated(LogMessage(Redaction::redact(value)).text()) gives it, without copying the
// value or writing more of its text than the cut keeps: the rest is only counted. An answer of
// any size then costs one walk over it.
namespace BoundedLogText {

QString of(const nlohmann::ordered_json& value, qsizetype maxLength);

} // namespace BoundedLogText
