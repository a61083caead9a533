#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/sqlite_error.h"
#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/port.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <any>
#include <functional>
#include <optional>
#include <variant>

class DatabaseSession;

// The messages between the workers' SharedDatabase objects and the database worker. All of them
// are values copied on send; the connection itself never leaves the database worker.

// The database worker's answer to its starter: the port on which clients connect and send their
// statements. Registered under DatabaseWorker::portName.
struct DatabaseConnectionHandle {
    SendPort connectionPort;
};

struct DatabaseConnectAccepted {};

// A client's request to connect; answered with DatabaseConnectAccepted on `clientPort`, which
// from then on also receives DatabaseTablesChanged.
struct DatabaseConnectRequest {
    using Reply = DatabaseConnectAccepted;

    SendPort clientPort;
    QString workerName;
};

// How a transaction begins: a write takes SQLite's write lock at once (BEGIN IMMEDIATE), a read
// does not (BEGIN DEFERRED).
enum class TransactionMode { write, read };

// The body of a transaction with its result type erased. It runs on the database worker; it
// must hold only copied values (never references to its sender's objects) and answers a copied
// value (a record, a list of records, an id, a count) or an error, which rolls the transaction back.
// SharedDatabase erases only bodies whose value shares nothing with its copies.
using TransactionBody = std::function<DbResult<std::any>(DatabaseSession&)>;

// The outcome of a DatabaseRequest: the body's value, or the error that stopped it.
struct DatabaseReply {
    quint64 id = 0;
    std::optional<DatabaseError> error;
    std::any value;
    // The number of the last commit that changed tables when the request was served: what it
    // read reflects every commit up to it (0 for a reply that never reached the database).
    quint64 commitSequence = 0;
    // This request's own transaction changed tables: commitSequence is its commit.
    bool changedTables = false;
};

// One transaction to run, answered with a DatabaseReply of the same id on `replyTo`.
struct DatabaseRequest {
    using Reply = DatabaseReply;

    quint64 id = 0;
    TransactionBody body;
    TransactionMode mode = TransactionMode::write;
    SendPort replyTo;
};

// Sent to every connected client after transactions committed: the tables they changed, and the
// number of the last of those commits. Bursts of commits are folded into one message.
struct DatabaseTablesChanged {
    QSet<QString> tables;
    quint64 throughCommit = 0;
};

// The closed sets of the three inboxes: the database worker's (the requests), each client's,
// and the starter's (the handle, then the SQLite errors of every statement).
using DatabaseServerMessage = std::variant<DatabaseConnectRequest, DatabaseRequest>;
using DatabaseClientMessage = std::variant<DatabaseConnectAccepted, DatabaseReply, DatabaseTablesChanged>;
using DatabaseStarterMessage = std::variant<DatabaseConnectionHandle, SqliteError>;

static_assert(ServiceRequest<DatabaseConnectRequest> && ServiceRequest<DatabaseRequest>);
