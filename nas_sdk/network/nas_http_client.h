#pragma once

#include "nas_sdk/network/nas_interceptor.h"
#include "nas_sdk/network/nas_request.h"

#include <QCoro/QCoroTask>
#include <QSslConfiguration>

#include <chrono>
#include <memory>
#include <optional>

class NasCancelToken;
class QNetworkAccessManager;

// The shared HTTP client of one worker: one QNetworkAccessManager, created on the worker's
// thread at its first request, with the interceptor NasInterceptor. It has no base address of
// its own; the connect time-out is 60 s, and a request fails once no byte has moved either way
// for its own receive time-out, or else for the one of the network settings. Cookies are not kept (the session travels in the query), redirects are
// followed only to the same origin, and TLS certificates are always verified, against the
// system's authorities or the configuration given to setSslConfiguration().
class NasHttpClient {
public:
    static constexpr std::chrono::milliseconds connectTimeout {60000};

    // The calling worker's client.
    static std::shared_ptr<NasHttpClient> current();

    // The TLS configuration of every request of every worker (its authorities, protocols);
    // none restores the system's default. Verification stays on in any case.
    static void setSslConfiguration(std::optional<QSslConfiguration> configuration);
    static QSslConfiguration sslConfiguration();

    NasHttpClient();
    NasHttpClient(const NasHttpClient&) = delete;
    NasHttpClient& operator=(const NasHttpClient&) = delete;
    ~NasHttpClient();

    // Sends a request that expects a JSON answer: the device's answer with any HTTP status,
    // or, for a transport failure, a made-up failed envelope. Never throws for transport
    // failures. The client stays alive while the request runs.
    static QCoro::Task<NasAnswer> fetch(std::shared_ptr<NasHttpClient> client, NasRequest request);

    NasInterceptor& interceptor() { return interceptor_; }

    // Ends every request in flight (each fails as cancelled) and fails every later one at once
    // the same way: for a worker that is ending, so that nothing of it stays suspended on the
    // network. Streamed GETs of the worker are ended too.
    void close();
    bool isClosed() const { return closed_; }
    // Requests sent through this client (streamed GETs included) and not yet answered.
    int requestsInFlight() const { return inFlight_; }

    // The token a request is sent with: cancelled when the request's own token (may be null) is
    // cancelled or when this client closes. Used on the client's worker.
    std::shared_ptr<NasCancelToken> requestToken(const std::shared_ptr<NasCancelToken>& own);

    // Counts one request in flight for as long as it lives.
    class InFlight {
    public:
        explicit InFlight(std::shared_ptr<NasHttpClient> client);
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;
        ~InFlight();

    private:
        std::shared_ptr<NasHttpClient> client_;
    };

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    NasInterceptor interceptor_;
    std::shared_ptr<NasCancelToken> closing_;
    bool closed_ = false;
    int inFlight_ = 0;
};
