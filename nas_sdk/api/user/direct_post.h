#pragma once

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

// A JSON POST on a client made for the one call, outside the shared client and its
// interceptor: no session is added, nothing is logged by it and a failure stays a failure.
// TLS is verified against the shared client's authorities; redirects are followed only to the
// same origin, so that the body never goes to another host; no cookie is kept.
namespace DirectPost {

struct Outcome {
    // The HTTP status; none when no answer arrived (refused, unreachable, TLS failure).
    std::optional<int> httpStatus;
    // The answer decoded as the shared client decodes it (JSON when marked so, else text).
    nlohmann::ordered_json body;
    // Why no answer arrived, for logs.
    QString failure;
};

// Posts `body` as JSON to `url` from the calling thread.
QCoro::Task<Outcome> postJson(QUrl url, nlohmann::ordered_json body);

} // namespace DirectPost
