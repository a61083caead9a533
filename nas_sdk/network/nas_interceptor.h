#pragma once

#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/network/reprobe_runner.h"
#include "nas_sdk/network/transport_failure.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QUrl>

// A request as the interceptor made it ready to send.
struct PreparedRequest {
    qint64 requestId = 0; // when the interceptor saw the request, in ms since the epoch
    QByteArray method;
    QUrl url;             // API base, encoded path and query with the session; empty when unusable
    QByteArray body;
    QByteArray contentType;
    NasOption option;     // its extras hold "request_id"
};

// The request interceptor of one worker's shared client. Before sending it stamps the request
// id, logs the request, sets the address (the option's server or the device's current address,
// followed by "/orvanas"), encodes the path and adds the session; every answer, whatever its
// HTTP status, is logged and passed on to be read as an envelope; every failure is logged,
// starts a re-probe of the device's addresses (unless the request's option says not to) and
// becomes a failed envelope with a client code.
class NasInterceptor {
public:
    NasInterceptor() = default;
    NasInterceptor(const NasInterceptor&) = delete;
    NasInterceptor& operator=(const NasInterceptor&) = delete;

    // The request, ready to send. Reads the signed-in user (from the worker's SessionSource),
    // the stored cookies and the device's current address (from its ServerManagerClient).
    static QCoro::Task<PreparedRequest> onRequest(NasRequest request);

    // Logs an answer; on "MSG_NAS_CONNECTION_LOST" in the UI worker, asks for a re-probe.
    void onResponse(const PreparedRequest& request, const NasAnswer& answer);

    // Asks for a re-probe, logs the failure and gives the made-up answer (the client code
    // chosen with the computer's connectivity).
    QCoro::Task<NasAnswer> onError(const PreparedRequest& request, TransportFailure failure);

    ReprobeRunner& reprobeRunner() { return reprobeRunner_; }

private:
    ReprobeRunner reprobeRunner_;
};
