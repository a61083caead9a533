/*
 * Stores per-request settings as JSON extras under two keys and reads them back, checking the type
 * at each level, so extras of another shape read as unset.
 */
#include "nas_sdk/network/nas_option.h"

NasOption NasOption::customAuth(std::optional<QString> nasSN)
{
    NasOption option;
    if (nasSN) {
        option.withCustomAuth(*nasSN);
    }
    return option;
}

NasOption NasOption::customServer(const QUrl& uri)
{
    NasOption option;
    option.extra[serverKey] = Json {{"server", uri.toString(QUrl::FullyEncoded).toStdString()}};
    return option;
}

NasOption& NasOption::withCustomAuth(const QString& nasSN)
{
    // In nlohmann::json, operator[] with a text key throws on a list, text or number, so such
    // extras are replaced, losing what they held.
    if (!extra.is_object()) {
        extra = Json::object();
    }
    extra[authKey] = Json {{"nas", nasSN.toStdString()}};
    return *this;
}

std::optional<NasOption::Json> NasOption::authQuery() const
{
    if (!extra.is_object()) {
        return std::nullopt;
    }
    const auto entry = extra.find(authKey);
    if (entry == extra.end() || !entry->is_object()) {
        return std::nullopt;
    }
    return *entry;
}

std::optional<QUrl> NasOption::server() const
{
    if (!extra.is_object()) {
        return std::nullopt;
    }
    const auto entry = extra.find(serverKey);
    if (entry == extra.end() || !entry->is_object()) {
        return std::nullopt;
    }
    const auto server = entry->find("server");
    if (server == entry->end() || !server->is_string()) {
        return std::nullopt;
    }
    const QUrl uri(QString::fromStdString(server->get<std::string>()), QUrl::StrictMode);
    // "nas.local" without a scheme is a valid QUrl but parses as a bare path, so the host check is
    // what refuses it.
    if (!uri.isValid() || uri.host().isEmpty()) {
        return std::nullopt;
    }
    return uri;
}
