#pragma once

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class QNetworkAccessManager;

// HTTP client for the device's m3u8 merge service at "/hlsvod/merge" below the device's root
// address. That service sits outside the device API and replies without the envelope. Each
// worker gets one QNetworkAccessManager, created there on first use; there is no interceptor, the
// shared client's silence bound ends a call that stalls, TLS settings come from the shared
// client, and only 2xx answers count as success.
class M3u8Client {
public:
    using Json = nlohmann::ordered_json;

    // The merge service's path at the root of the device's address.
    static inline const QString mergePath = QStringLiteral("/hlsvod/merge");

    // The calling worker's client.
    static std::shared_ptr<M3u8Client> current();

    M3u8Client();
    M3u8Client(const M3u8Client&) = delete;
    M3u8Client& operator=(const M3u8Client&) = delete;
    ~M3u8Client();

    // Posts `body` as JSON to the merge service and gives the answer: decoded when it is marked
    // as JSON, otherwise its text (null when empty). The address is the device's current one
    // (the default origin while none is known) followed by "/hlsvod/merge", with the stored
    // user's `sid` and `nas` as its only query, percent-encoded; both are empty texts when
    // nobody is signed in. Throws NasM3u8Error for a transport failure (nothing moving either
    // way for the network settings' receive time-out included), a status outside 200 to 299 or
    // a JSON answer that does not parse.
    static QCoro::Task<Json> post(Json body);

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};
