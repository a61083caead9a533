#pragma once

#include "nas_sdk/worker/port.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// The connect procedure of a worker's SharedDatabase: finds the database worker's port under
// DatabaseWorker::portName and connects to it as a client, retrying until it succeeds.
//
// Each attempt looks the name up. With no port registered, it logs "Isolate <worker>: dbPort not
// found - waiting...", waits 100 ms and tries again. With a port, it sends a connect request and
// waits up to 1 s for the acceptance (which the owner hands in through accepted()); a refused
// send or the time-out logs "Isolate <worker>: dbPort connect failed...", waits 100 ms and tries
// again from the look-up. There is no limit on attempts.
//
// Used on its owner's worker; the waits run on that worker's clock, and destroying the connector
// stops the procedure.
class DatabaseConnector {
public:
    static constexpr std::chrono::milliseconds retryPause {100};
    static constexpr std::chrono::milliseconds connectTimeout {1000};

    using Connected = std::function<void(const SendPort& server)>;

    // `clientPort` is the owner's port, on which the acceptance arrives; `onConnected` is called
    // once, with the database worker's port.
    DatabaseConnector(QString workerName, SendPort clientPort, Connected onConnected);
    DatabaseConnector(const DatabaseConnector&) = delete;
    DatabaseConnector& operator=(const DatabaseConnector&) = delete;
    ~DatabaseConnector();

    // Starts with the look-up in the registry.
    void start();
    // Starts by connecting to a port already known (the UI worker's, from the database worker's
    // handle); a failure falls back to the look-up.
    void connectTo(const SendPort& server);

    // The database worker accepted the connect request.
    void accepted();

    bool isConnected() const { return connected_; }
    // Attempts started so far (look-ups with or without a port found).
    int attempts() const { return attempts_; }

private:
    void lookUp();
    void retryAfterPause(const QString& logLine);

    QString workerName_;
    SendPort clientPort_;
    Connected onConnected_;
    Clock& clock_;
    // Made once and only started and stopped, never replaced from inside their callbacks.
    std::unique_ptr<ClockTimer> pauseTimer_;
    std::unique_ptr<ClockTimer> timeoutTimer_;
    std::optional<SendPort> candidate_;
    bool connected_ = false;
    int attempts_ = 0;
};
