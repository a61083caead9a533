#pragma once

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringView>
#include <QUrl>

// The address of a request: the API base and the path, or the full address a facade gives, and
// its query.
namespace RequestUrl {

// The path of the device API below an address: "/orvanas".
inline const QString apiBasePath = QStringLiteral("/orvanas");

// True when the path is a full address (it begins with a scheme: "https://...").
bool isAbsolute(QStringView path);

// The path percent-encoded for an address: "#" as %23 and "\" as %5C (as Path::requestSafe
// writes them), "%" as %25, and every character an address may not carry as it is (blanks,
// "?", non-ASCII ...) as its UTF-8 escapes; "/" and the other path characters stay.
QString encodedPath(QStringView path);

// The API base of an address: its scheme, host and port followed by "/orvanas".
QUrl apiBase(const QUrl& address);

// The address a request goes to: a full address as the facade gave it ("#" and "\" escaped),
// otherwise the API base followed by the encoded path. An empty address when neither makes one.
QUrl resolve(const QUrl& apiBaseAddress, const QString& path);

// The text form of a query value: a text as it is, a boolean "true" or "false", a number in
// decimal, a map or list as compact JSON.
QString queryText(const nlohmann::ordered_json& value);

// The address with the query entries appended (after any query it has) in order, keys and
// values percent-encoded ("+" as %2B, so that servers do not read it as a blank); null values
// are left out.
QUrl withQuery(QUrl url, const nlohmann::ordered_json& query);

} // namespace RequestUrl
