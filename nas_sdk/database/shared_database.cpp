/*
 * Gives a transaction body an id, sends it to the database worker and routes the reply with that
 * id to the handler kept in pending_. Requests wait in waiting_ until the connector reports a
 * server port, then go out in submission order. Watches take the same path: a change notice raises
 * wantedThrough, a reply raises seenThrough, and the query runs again while the first is ahead of
 * the second.
 */
#include "nas_sdk/database/shared_database.h"

#include "nas_sdk/database/database_connector.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/database/watch_registry.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/typed_port.h"

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <utility>

namespace {

// Awaits a reply without touching the database object.
QCoro::Task<DatabaseReply> replyOf(QFuture<DatabaseReply> answer)
{
    DatabaseReply reply = co_await answer;
    co_return reply;
}

} // namespace

SharedDatabase::SharedDatabase()
    : watches_(std::make_shared<WatchRegistry>())
{
    // Listening comes before connecting, because the database worker's acceptance arrives as a
    // message on this port.
    port_.listen([this](const PortMessage& message) { onMessage(message); });
    connector_ = std::make_unique<DatabaseConnector>(WorkerContext::current().name(), port_.sendPort(),
                                                     [this](const SendPort& server) { onConnected(server); });
    startConnecting();
}

SharedDatabase::~SharedDatabase()
{
    // No reply reaches this object any more. Unanswered transactions are answered with
    // Kind::unavailable; the watches are gone first, so that none of them runs again now.
    port_.close();
    // Dropped before the pending failures go out, while the database object they refer to is still
    // whole.
    daos_.clear();
    // An empty registry rather than null: the run handlers that failAll calls next may still ask
    // watches_->contains().
    watches_ = std::make_shared<WatchRegistry>();
    pending_.failAll(AskError {AskError::Kind::ended, QStringLiteral("its worker's database object has ended"), {}});
}

void SharedDatabase::startConnecting()
{
    if (!WorkerContext::current().isUiWorker()) {
        connector_->start();
        return;
    }
    // Connected before setFuture below, so that a future that has already finished is not missed.
    QObject::connect(&handleWatcher_, &QFutureWatcherBase::finished, &handleWatcher_, [this] {
        const QFuture<DatabaseConnectionHandle> handle = handleWatcher_.future();
        try {
            // result() rethrows an exception stored in the future, which leads to the fallback
            // below.
            connector_->connectTo(handle.result().connectionPort);
        } catch (const std::exception& error) {
            Log::e(QStringLiteral("The database worker did not start: ") + QString::fromUtf8(error.what()));
            connector_->start();
        }
    });
    handleWatcher_.setFuture(DatabaseWorker::create());
}

UserDao& SharedDatabase::userDao()
{
    return dao<UserDao>();
}

// Stays true after the first connection, even once the database worker has ended; send() learns of
// that from a failed sendAs.
bool SharedDatabase::isConnected() const
{
    return server_.has_value();
}

int SharedDatabase::connectAttempts() const
{
    return connector_->attempts();
}

QCoro::Task<DatabaseRequest::Reply> SharedDatabase::ask(TransactionBody body, TransactionMode mode)
{
    return ask(std::move(body), mode, 0);
}

QCoro::Task<DatabaseRequest::Reply> SharedDatabase::ask(TransactionBody body, TransactionMode mode, quint64 unaffectedWatch)
{
    auto completer = std::make_shared<Completer<DatabaseReply>>();
    QFuture<DatabaseReply> answer = completer->future();
    ReplyHandler onReply = [completer](const DatabaseReply& reply) { completer->complete(reply); };
    if (unaffectedWatch != 0) {
        // On this worker as the reply arrives, before its notice (sent after it) can run the watch.
        onReply = [completer, watches = std::weak_ptr(watches_), unaffectedWatch](const DatabaseReply& reply) {
            // Only a write that succeeded and changed tables has a commit to pass over. The weak
            // pointer lets the registry end before the reply comes.
            if (const auto registry = watches.lock(); registry && reply.changedTables && !reply.error) {
                registry->passOver(unaffectedWatch, reply.commitSequence);
            }
            completer->complete(reply);
        };
    }
    submit(std::move(body), mode, std::move(onReply));
    return replyOf(std::move(answer));
}

void SharedDatabase::submit(TransactionBody body, TransactionMode mode, ReplyHandler onReply)
{
    // The handler is registered before the request leaves, so that the reply finds it. A failed
    // ask becomes an ordinary error reply, so handlers deal with one shape only.
    const quint64 id = pending_.add([onReply = std::move(onReply)](AskResult<DatabaseReply> outcome) {
        if (outcome) {
            onReply(outcome.value());
            return;
        }
        onReply(DatabaseReply {0,
                               DatabaseError(DatabaseError::Kind::unavailable,
                                             QStringLiteral("The database did not answer: ") + outcome.error().error),
                               {}, 0});
    });
    DatabaseRequest request {id, std::move(body), mode, port_.sendPort()};
    if (!server_) {
        waiting_.push_back(std::move(request));
        return;
    }
    send(std::move(request));
}

void SharedDatabase::send(DatabaseRequest request)
{
    // Copied before request is moved from, because the local failure reply needs it to reach the
    // right handler.
    const quint64 id = request.id;
    if (sendAs<DatabaseServerMessage>(*server_, std::move(request))) {
        return;
    }
    // The database worker has ended (only tests end it): answered on this worker's next turn.
    sendAs<DatabaseClientMessage>(port_.sendPort(), DatabaseReply {
        id, DatabaseError(DatabaseError::Kind::unavailable, QStringLiteral("The database worker has ended")), {}, 0});
}

WatchSubscription SharedDatabase::addWatch(QSet<QString> tables, TransactionBody query, ReplyHandler deliver)
{
    const std::shared_ptr<WatchState> state = watches_->add(std::move(tables), std::move(query), std::move(deliver));
    runWatch(state);
    return WatchSubscription(watches_, state->id);
}

// Example: during a run commits 5 to 7 are noticed, which sets wantedThrough to 7. A reply that
// reflects commit 7 ends there; one that reflects only commit 5 starts one more run, not two.
void SharedDatabase::runWatch(const std::shared_ptr<WatchState>& state)
{
    state->inFlight = true;
    ++watchRuns_;
    submit(state->query, TransactionMode::read, [this, watch = std::weak_ptr(state)](const DatabaseReply& reply) {
        const auto current = watch.lock();
        if (!current || !watches_->contains(current->id)) {
            return; // cancelled meanwhile
        }
        current->inFlight = false;
        // An unavailable reply made here carries sequence 0; the maximum keeps it from moving
        // seenThrough back.
        current->seenThrough = std::max(current->seenThrough, reply.commitSequence);
        current->deliver(reply);
        // Without this test seenThrough could stay behind wantedThrough and each unavailable reply
        // would start another run at once.
        const bool databaseGone = reply.error && reply.error->kind == DatabaseError::Kind::unavailable;
        // The callback may have cancelled the watch; commits noticed during the run that the
        // result does not reflect yet need one more run.
        if (!databaseGone && watches_->contains(current->id) && current->wantedThrough > current->seenThrough) {
            runWatch(current);
        }
    });
}

void SharedDatabase::onMessage(const PortMessage& message)
{
    visitAs<DatabaseClientMessage>(message, Overloaded {
        [this](const DatabaseReply& reply) { onReply(reply); },
        [this](const DatabaseTablesChanged& changed) { onTablesChanged(changed); },
        [this](const DatabaseConnectAccepted&) { connector_->accepted(); },
    });
}

void SharedDatabase::onConnected(const SendPort& server)
{
    server_ = server;
    for (DatabaseRequest& request : std::exchange(waiting_, {})) {
        send(std::move(request));
    }
}

void SharedDatabase::onReply(const DatabaseReply& reply)
{
    pending_.resolve(reply.id, reply);
}

void SharedDatabase::onTablesChanged(const DatabaseTablesChanged& notice)
{
    for (const std::shared_ptr<WatchState>& state : watches_->readingAny(notice.tables)) {
        state->wantedThrough = std::max(state->wantedThrough, notice.throughCommit);
        // While a run is in flight only wantedThrough moves; the reply handler in runWatch()
        // decides on the next run.
        if (!state->inFlight && state->wantedThrough > state->seenThrough) {
            runWatch(state);
        }
    }
}

SharedDatabase& database()
{
    return *WorkerContext::current().instances().findOrCreate<SharedDatabase>(constructDb);
}

std::shared_ptr<SharedDatabase> constructDb()
{
    return std::make_shared<SharedDatabase>();
}
