#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/worker/port.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <any>
#include <functional>
#include <optional>

class DatabaseSession;

// The messages between the workers' SharedDatabase objects and the database worker. All of them
// are values copied on send; the connection itself never leaves the database worker.

// The database worker's answer to its starter: the port on which clients connect and send their
// statements. Registered under DatabaseWorker::portName.
struct DatabaseConnectionHandle {
    SendPort connectionPort;
};

// A client's request to connect; answered with DatabaseConnectAccepted on `clientPort`, which
// from then on also receives DatabaseTablesChanged.
struct DatabaseConnectRequest {
    SendPort clientPort;
    QString workerName;
};

struct DatabaseConnectAccepted {};

// How a transaction begins: a write takes SQLite's write lock at once (BEGIN IMMEDIATE), a read
// does not (BEGIN DEFERRED).
enum class TransactionMode { write, read };

// The body of a transaction with its result type erased. It runs on the database worker; it
// must hold only copied values (never references to its sender's objects) and answers a copied
// value (a record, a list of records, an id, a count) or an error, which rolls the transaction back.
using TransactionBody = std::function<DbResult<std::any>(DatabaseSession&)>;

// One transaction to run, answered with a DatabaseReply of the same id on `replyTo`.
struct DatabaseRequest {
    quint64 id = 0;
    TransactionBody body;
    TransactionMode mode = TransactionMode::write;
    SendPort replyTo;
};

// The outcome of a DatabaseRequest: the body's value, or the error that stopped it.
struct DatabaseReply {
    quint64 id = 0;
    std::optional<DatabaseError> error;
    std::any value;
    // The number of the last commit that changed tables when the request was served: what it
    // read reflects every commit up to it (0 for a reply that never reached the database).
    quint64 commitSequence = 0;
};

// Sent to every connected client after transactions committed: the tables they changed, and the
// number of the last of those commits. Bursts of commits are folded into one message.
struct DatabaseTablesChanged {
    QSet<QString> tables;
    quint64 throughCommit = 0;
};
