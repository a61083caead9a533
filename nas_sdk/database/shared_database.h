#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/database_messages.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/sqlite_error.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/registry.h"
#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/pending_replies.h"
#include "nas_sdk/worker/port.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QFutureWatcher>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class DatabaseConnector;
class UserDao;
class WatchRegistry;
struct WatchState;

namespace shared_database_detail {

template <class Result>
struct ResultValue;
template <class T>
struct ResultValue<DbResult<T>> {
    using type = T;
};

} // namespace shared_database_detail

// One worker's database object: its way to the one SQLite connection of the process, which the
// database worker holds. Every worker has exactly one (`database()`), made at its first use; the
// UI worker's also starts the database worker (DatabaseWorker::create). The connect procedure
// starts at creation; what is sent before it has finished waits and goes out, in order, once
// connected.
//
// Transactions: a body (a callable taking DatabaseSession& and answering DbResult<T>) is copied
// to the database worker and runs there between BEGIN and COMMIT, one transaction of any worker
// at a time; an error answer (or a SQLite error of a statement, which the body passes on) rolls it
// back. The body must capture only values. The result comes back as a copy; failures are values
// (a SQLite error with its extended code, or Kind::unavailable when the database worker cannot
// answer). A SQLite error of any statement also reaches onSqliteError of the UI worker.
//
// Watched queries: watch() runs a query at once and again after every committed transaction that
// changed one of its tables (by any worker), delivering each result on this worker. Runs are
// coalesced: at most one in flight per watch, and any number of commits meanwhile cause at most
// one more run (none when the result on its way was read after them). A burst of commits thus
// gives a few emissions ending on the last commit's state, not one per commit. A query runs as a
// transaction of its own, so it sees committed rows only.
//
// Use it on its own worker only.
class SharedDatabase {
public:
    template <class Body>
    using BodyResult = std::invoke_result_t<Body&, DatabaseSession&>;
    template <class Body>
    using BodyValue = typename shared_database_detail::ResultValue<BodyResult<Body>>::type;
    template <class T>
    using WatchCallback = std::function<void(const DbResult<T>&)>;
    using SqliteErrorCallback = std::function<void(const SqliteError&)>;

    static constexpr int schemaVersion = Schema::schemaVersion;

    // Prefer database(); a second instance on one worker works but is a second client.
    SharedDatabase();
    SharedDatabase(const SharedDatabase&) = delete;
    SharedDatabase& operator=(const SharedDatabase&) = delete;
    ~SharedDatabase();

    // Runs `body` in a write transaction (BEGIN IMMEDIATE) on the database worker.
    template <class Body>
    QCoro::Task<DbResult<BodyValue<Body>>> transaction(Body body)
    {
        return run<Body>(std::move(body), TransactionMode::write);
    }
    // The same for a write whose commit cannot change what the owner of `unaffected` (a watch
    // of this database) does next, such as a service's own state write that the service acts
    // on itself: when the watch's last result reflects every commit before this one, this
    // commit alone does not run the watch again. Any other commit still does.
    template <class Body>
    QCoro::Task<DbResult<BodyValue<Body>>> transaction(Body body, const WatchSubscription& unaffected)
    {
        QCoro::Task<DatabaseReply> asking
            = ask(erase(std::move(body)), TransactionMode::write, unaffected.registry_.lock() == watches_ ? unaffected.id_ : 0);
        return awaitReply<BodyValue<Body>>(std::move(asking));
    }
    // Runs `body` in a read transaction (BEGIN DEFERRED): for bodies that only read.
    template <class Body>
    QCoro::Task<DbResult<BodyValue<Body>>> read(Body body)
    {
        return run<Body>(std::move(body), TransactionMode::read);
    }

    // Runs `commands` in order in one write transaction; the first failure rolls them all back.
    QCoro::Task<DbResult<void>> batch(std::vector<SqlCommand> commands)
    {
        return transaction(
            [commands = std::move(commands)](DatabaseSession& session) { return session.batch(commands); });
    }

    // Watches `query` (a body as for read()), which reads `tables`: `onResult` gets the current
    // result soon after this call and a new one after every commit that touched `tables`, on
    // this worker, until the returned handle ends.
    template <class Body>
    [[nodiscard]] WatchSubscription watch(Body query, QSet<QString> tables, WatchCallback<BodyValue<Body>> onResult)
    {
        using T = BodyValue<Body>;
        static_assert(!std::is_void_v<T>, "a watched query answers a value");
        auto deliver = [onResult = std::move(onResult)](const DatabaseReply& reply) {
            if (reply.error) {
                onResult(DbResult<T>(*reply.error));
            } else {
                onResult(DbResult<T>(valueOf<T>(reply)));
            }
        };
        return addWatch(std::move(tables), erase(std::move(query)), std::move(deliver));
    }

    // UI worker: called with every SQLite error raised by a statement of any worker, with its
    // extended result code. Set by the start-up sequence; errors raised while it is empty reach
    // only their callers.
    SqliteErrorCallback onSqliteError;

    // This database's data-access object of type Dao (made on first use as Dao(*this)).
    template <class Dao>
    Dao& dao()
    {
        return *daos_.findOrCreate<Dao>([this] { return std::make_shared<Dao>(*this); });
    }
    UserDao& userDao();

    // Sends one transaction of `body` to the database worker and gives its reply. Never fails:
    // an error (the body's, SQLite's, or Kind::unavailable when no answer can come) is in the
    // reply. Await it in a statement of its own.
    QCoro::Task<DatabaseRequest::Reply> ask(TransactionBody body, TransactionMode mode);
    // The same; the commit of a write that changed tables is passed over by the watch
    // `unaffectedWatch` (an id of this database's watches; 0 for none) as transaction() says.
    QCoro::Task<DatabaseRequest::Reply> ask(TransactionBody body, TransactionMode mode, quint64 unaffectedWatch);

    bool isConnected() const;
    // Connect attempts so far (each look-up of the database worker's port).
    int connectAttempts() const;
    // Watched-query runs sent so far, the first runs included.
    quint64 watchRunCount() const { return watchRuns_; }

private:
    using ReplyHandler = std::function<void(const DatabaseReply&)>;

    template <class Body>
    static TransactionBody erase(Body body)
    {
        static_assert(!holdsSharedRecord<BodyValue<Body>>,
                      "a transaction's value is copied to the asking worker: give records as their JSON");
        return [body = std::move(body)](DatabaseSession& session) mutable -> DbResult<std::any> {
            auto result = body(session);
            if (!result) {
                return std::move(result).error();
            }
            if constexpr (std::is_void_v<BodyValue<Body>>) {
                return std::any();
            } else {
                return std::any(std::move(result).value());
            }
        };
    }

    // The value of a reply to a body erased by erase<Body>: of BodyValue<Body> by construction.
    template <class T>
    static T valueOf(const DatabaseReply& reply)
    {
        return std::any_cast<T>(reply.value);
    }

    template <class Body>
    QCoro::Task<DbResult<BodyValue<Body>>> run(Body body, TransactionMode mode)
    {
        QCoro::Task<DatabaseReply> asking = ask(erase(std::move(body)), mode);
        return awaitReply<BodyValue<Body>>(std::move(asking));
    }

    // Awaits the reply without touching the database object, which may be gone by then.
    template <class T>
    static QCoro::Task<DbResult<T>> awaitReply(QCoro::Task<DatabaseReply> asking)
    {
        const DatabaseReply reply = co_await std::move(asking);
        if (reply.error) {
            co_return DbResult<T>(*reply.error);
        }
        if constexpr (std::is_void_v<T>) {
            co_return DbResult<void>();
        } else {
            co_return DbResult<T>(valueOf<T>(reply));
        }
    }

    void submit(TransactionBody body, TransactionMode mode, ReplyHandler onReply);
    void send(DatabaseRequest request);
    WatchSubscription addWatch(QSet<QString> tables, TransactionBody query, ReplyHandler deliver);
    void runWatch(const std::shared_ptr<WatchState>& state);

    void onMessage(const PortMessage& message);
    void onConnected(const SendPort& server);
    void onReply(const DatabaseReply& reply);
    void onTablesChanged(const DatabaseTablesChanged& notice);
    void startConnecting();

    ReceivePort port_;
    std::unique_ptr<DatabaseConnector> connector_;
    // UI worker: the database worker's handle, once it is registered.
    QFutureWatcher<DatabaseConnectionHandle> handleWatcher_;
    std::optional<SendPort> server_;
    std::vector<DatabaseRequest> waiting_;
    PendingReplies<DatabaseRequest::Reply> pending_;
    std::shared_ptr<WatchRegistry> watches_;
    quint64 watchRuns_ = 0;
    // Last: the data-access objects go first.
    Registry daos_;
};

// The calling worker's SharedDatabase, made by constructDb() at the first call.
SharedDatabase& database();
// A new SharedDatabase for the calling worker; its connect procedure starts at once.
std::shared_ptr<SharedDatabase> constructDb();
