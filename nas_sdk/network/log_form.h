#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QUrl>

// How requests and answers appear in log lines: secrets masked, long bodies cut.
namespace LogForm {

inline constexpr qsizetype maxBodyLength = 2000;

// Texts of up to 2000 characters stay whole; longer ones keep their first 2000 characters and
// end with "... [TRUNCATED " + the count of removed characters + " characters]".
QString truncated(const QString& text);
// The same for the first part of a longer text whose whole length is `totalLength`: `head`
// holds at least maxLength characters of it when the text is longer than that, or is kept whole
// when masking made it shorter.
QString truncated(const QString& head, qsizetype totalLength, qsizetype maxLength = maxBodyLength);

// A body in log form, secrets masked: null gives "null", a map or list compact JSON, a text
// itself, anything else its JSON text; then truncated().
QString body(const nlohmann::ordered_json& body);

// A map (a query, the extras) as compact JSON, secrets masked.
QString map(const nlohmann::ordered_json& map);

// A full address with the secrets of its query masked.
QString address(const QUrl& url);

} // namespace LogForm
