/*
 * Builds request addresses in steps: apiBase() reduces a device address to its API root, resolve()
 * joins a path to it, and withQuery() appends the parameters. Text is percent-encoded by hand
 * first and then given to QUrl in tolerant mode, which keeps those escapes as they are. An address
 * that cannot be built comes back as an empty QUrl, so callers have to check the result.
 */
#include "nas_sdk/network/request_url.h"

#include "nas_sdk/util/path_utils.h"

#include <QRegularExpression>

#include <optional>
#include <utility>

using Json = nlohmann::ordered_json;

namespace {

// Path characters that an address carries as they are (RFC 3986 sub-delimiters, ":" and "@",
// and the separator); the unreserved letters, digits and "-._~" are never encoded.
const QByteArray keptInPath = QByteArrayLiteral("/!$&'()*+,;=:@");

} // namespace

namespace RequestUrl {

bool isAbsolute(QStringView path)
{
    static const QRegularExpression scheme(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.\-]*://)"));
    return scheme.match(path).hasMatch();
}

QString encodedPath(QStringView path)
{
    // "%" is encoded as well, so the path must come in unencoded: "50%" becomes "50%25", but
    // "a%20b" would become "a%2520b".
    return QString::fromLatin1(QUrl::toPercentEncoding(path.toString(), keptInPath));
}

QUrl apiBase(const QUrl& address)
{
    // Every request of a worker asks for the same device's base: the last one is kept.
    thread_local QUrl lastAddress;
    thread_local std::optional<QUrl> lastBase;
    // `lastBase` is tested too because an empty address equals the initial `lastAddress` and would
    // otherwise read a base that was never built.
    if (!lastBase || address != lastAddress) {
        QUrl base;
        base.setScheme(address.scheme());
        // The authority carries host, port and user info over; the address's own path and query
        // are dropped.
        base.setAuthority(address.authority(QUrl::FullyEncoded), QUrl::StrictMode);
        base.setPath(apiBasePath);
        lastBase = std::move(base);
        lastAddress = address;
    }
    return *lastBase;
}

QUrl resolve(const QUrl& apiBaseAddress, const QString& path)
{
    // A full address ignores the base and is not encoded by encodedPath(), since that would also
    // escape its "?" and the escapes it already has.
    if (isAbsolute(path)) {
        QUrl full(Path::requestSafe(path), QUrl::TolerantMode);
        return full.isValid() ? full : QUrl();
    }
    if (!apiBaseAddress.isValid() || apiBaseAddress.host().isEmpty()) {
        return {};
    }
    QString joined = apiBaseAddress.path(QUrl::FullyEncoded);
    // With a base path "/x", the path "fs/a b" gives "/x/fs/a%20b"; an empty path adds no slash.
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/'))) {
        joined += QLatin1Char('/');
    }
    joined += encodedPath(path);
    QUrl url = apiBaseAddress;
    url.setPath(joined, QUrl::TolerantMode);
    return url.isValid() ? url : QUrl();
}

QString queryText(const Json& value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get_ref<const std::string&>());
    }
    // Numbers, booleans, lists and maps become compact JSON. Invalid UTF-8 inside them is
    // replaced, because dump() would throw on it by default.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QUrl withQuery(QUrl url, const Json& query)
{
    if (!query.is_object()) {
        return url;
    }
    // Starts from the query already in the address; a key that is there already is added a second
    // time, not replaced.
    QByteArray encoded = url.query(QUrl::FullyEncoded).toLatin1();
    for (const auto& [key, value] : query.items()) {
        if (value.is_null()) {
            continue;
        }
        if (!encoded.isEmpty()) {
            encoded += '&';
        }
        // Keys and values are encoded without exceptions, so "&" or "=" inside them cannot split
        // the query: {"a": null, "b": "x&y", "c": [1,2]} gives "b=x%26y&c=%5B1%2C2%5D".
        encoded += QUrl::toPercentEncoding(QString::fromStdString(key));
        encoded += '=';
        encoded += QUrl::toPercentEncoding(queryText(value));
    }
    if (!encoded.isEmpty()) {
        url.setQuery(QString::fromLatin1(encoded), QUrl::TolerantMode);
    }
    return url;
}

} // namespace RequestUrl
