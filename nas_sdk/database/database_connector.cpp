/*
 * Drives the connection attempts as a small state machine turned by two timers and the owner's
 * call to accepted(). A set candidate_ means a request is awaiting its answer; retryAfterPause
 * clears it, and connected_ ends the procedure for good.
 */
#include "nas_sdk/database/database_connector.h"

#include "nas_sdk/database/database_messages.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/typed_port.h"

#include <utility>

DatabaseConnector::DatabaseConnector(QString workerName, SendPort clientPort, Connected onConnected)
    : workerName_(std::move(workerName))
    , clientPort_(std::move(clientPort))
    , onConnected_(std::move(onConnected))
    , clock_(WorkerContext::current().clock())
    , pauseTimer_(clock_.createTimer())
    , timeoutTimer_(clock_.createTimer())
{
    pauseTimer_->setCallback([this] { lookUp(); });
    timeoutTimer_->setCallback([this] {
        retryAfterPause(QStringLiteral("Isolate ") + workerName_ + QStringLiteral(": dbPort connect failed..."));
    });
}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to delete it.
DatabaseConnector::~DatabaseConnector() = default;

void DatabaseConnector::start()
{
    if (!connected_) {
        lookUp();
    }
}

void DatabaseConnector::connectTo(const SendPort& server)
{
    if (connected_) {
        return;
    }
    ++attempts_;
    // Set before the send, since accepted() ignores an acceptance while there is no candidate.
    candidate_ = server;
    if (!sendAs<DatabaseServerMessage>(server, DatabaseConnectRequest {clientPort_, workerName_})) {
        retryAfterPause(QStringLiteral("Isolate ") + workerName_ + QStringLiteral(": dbPort connect failed..."));
        return;
    }
    timeoutTimer_->start(connectTimeout, false);
}

void DatabaseConnector::accepted()
{
    if (connected_ || !candidate_) {
        return;
    }
    // Set before the callback runs, so a start() or connectTo() made from inside it does nothing.
    connected_ = true;
    timeoutTimer_->stop();
    pauseTimer_->stop();
    const SendPort server = *std::exchange(candidate_, std::nullopt);
    onConnected_(server);
}

void DatabaseConnector::lookUp()
{
    const std::optional<SendPort> port = PortRegistry::lookup(DatabaseWorker::portName);
    if (!port) {
        // Counted here only when no port is found; otherwise connectTo counts, so each attempt
        // adds one.
        ++attempts_;
        retryAfterPause(QStringLiteral("Isolate ") + workerName_ + QStringLiteral(": dbPort not found - waiting..."));
        return;
    }
    connectTo(*port);
}

void DatabaseConnector::retryAfterPause(const QString& logLine)
{
    // An acceptance arriving during the pause is thereby ignored. An unanswered request costs 1000
    // + 100 = 1100 ms before the next look-up.
    candidate_.reset();
    timeoutTimer_->stop();
    Log::i(logLine);
    pauseTimer_->start(retryPause, false);
}
