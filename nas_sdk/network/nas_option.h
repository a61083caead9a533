#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class NasCancelToken;

// What a facade's own reader made of an answer's bytes (NasOption::bytesReader).
struct BytesReading {
    // The envelope, with `data` left out where the reader keeps it in `data` instead.
    nlohmann::ordered_json envelope;
    // What the reader made of `data`, for the facade that set the reader.
    std::any data;
};
// Reads a JSON body in one pass; nothing when the bytes are to be parsed the usual way (bytes
// that are no JSON object among them). Runs on any thread, so it touches no worker state.
using BytesReader = std::function<std::optional<BytesReading>(const QByteArray& bytes)>;

// Per-request options of the shared HTTP client. The interceptor looks at two keys of the extra
// map: "nasOptionAuthKey" (query entries used in place of the stored session, in practice
// {nas: serial}) and "nasOptionServerKey" (whose "server" overrides the device's current
// address); it adds "request_id" on its own.
struct NasOption {
    using Json = nlohmann::ordered_json;

    static inline const std::string authKey = "nasOptionAuthKey";
    static inline const std::string serverKey = "nasOptionServerKey";
    static inline const std::string requestIdKey = "request_id";

    // An option sending `nas` = the serial in place of the stored session; with no serial it has
    // no extras, so the request falls back to the stored session.
    static NasOption customAuth(std::optional<QString> nasSN = std::nullopt);
    // An option that sends to `uri` (followed by "/orvanas" and the path) instead of the
    // device's current address.
    static NasOption customServer(const QUrl& uri);
    // Adds the custom authentication for `nasSN` to this option (as in
    // NasOption::customServer(uri).withCustomAuth(serial)).
    NasOption& withCustomAuth(const QString& nasSN);

    // The map of "nasOptionAuthKey" when it is a map.
    std::optional<Json> authQuery() const;
    // The "server" of "nasOptionServerKey" when it is a usable address.
    std::optional<QUrl> server() const;

    Json extra = Json::object();
    // Extra request headers.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Longest silence of the request, counted from sending and again from each piece of the
    // body sent or of the answer received; none: the network settings' receive time-out.
    // Streams do not read it.
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // Cancels the request when cancelled.
    std::shared_ptr<NasCancelToken> cancelToken;
    // False for the server manager's own probes: their failures are the probe's result, and a
    // failed probe starting the next probe would probe an unreachable address for ever.
    bool reprobeOnFailure = true;
    // For answers the caller reads from their bytes (a whole photo index, a folder listing): a
    // JSON body goes to this reader (on a pool thread when it is big) instead of the parser; its
    // reading gives NasAnswer::body and NasAnswer::readData.
    BytesReader bytesReader;
    // False for answers whose data is private to the account (its list of devices): the
    // response log then shows the envelope without `data`.
    bool logData = true;
};
