#pragma once

#include "nas_sdk/api/app_center/app_center_call.h"
#include "nas_sdk/api/app_center/app_center_failure.h"
#include "nas_sdk/network/nas_interceptor.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkReply>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// What came back of one app-centre request.
struct AppCenterReply {
    using Json = nlohmann::ordered_json;

    // The answer's HTTP status and headers, when an answer arrived.
    std::optional<int> httpStatus;
    QList<QNetworkReply::RawHeaderPair> headers;
    // The answer's body, decoded from JSON when it is marked so, otherwise its text; null when
    // there was no answer or its body was empty.
    Json body;
    // Set when the request failed: on the way, or with a status outside 200 to 299 (the answer
    // is then kept above).
    std::optional<AppCenterFailure> failure;
};

// The HTTP client of the app-centre requests, one per worker, apart from the shared client: a
// connect time-out of 10 s and no other, no base address and no interceptor of its own, and the
// usual status check (a status outside 200 to 299 is a failure). Like the shared client it keeps
// no cookies, follows redirects only to the same origin and always verifies TLS certificates
// (NasHttpClient::sslConfiguration()).
class AppCenterClient {
public:
    static constexpr std::chrono::milliseconds connectTimeout {10000};

    // The calling worker's client.
    static std::shared_ptr<AppCenterClient> current();

    AppCenterClient();
    AppCenterClient(const AppCenterClient&) = delete;
    AppCenterClient& operator=(const AppCenterClient&) = delete;
    ~AppCenterClient();

    // The request ready to send: the device's current address (or the default origin) followed
    // by "/orvanas" and the encoded path, the query with the stored session, the JSON body.
    static QCoro::Task<PreparedRequest> prepare(AppCenterCall call);

    // Sends a prepared request; never throws for transport failures. The client stays alive
    // while the request runs.
    static QCoro::Task<AppCenterReply> send(std::shared_ptr<AppCenterClient> client, PreparedRequest request);

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};
