#pragma once

#include "nas_sdk/database/database_messages.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/worker/port.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

class WorkerThread;

// The database worker, as its starter (the UI worker) holds it: the worker's thread, which owns
// the one SQLite connection of the process (DatabaseServer), and the UI worker's receive port,
// on which the database worker sends its connection handle (once) and every SQLite error raised
// by a statement (handed to onSqliteError of the UI worker's SharedDatabase, or dropped while
// none is set).
//
// The UI worker's SharedDatabase starts it (create) at the first database use; it then runs until
// the UI worker's context ends. Other workers find its port under `portName`.
class DatabaseWorker {
public:
    // The name of the database worker's port in the PortRegistry, the same in every worker.
    static const QString portName;
    // The database worker's debug name (its thread and its log folder).
    static const QString debugName;

    // The database file of the run. Empty (the default) means DatabaseFile::defaultPath(). Set it
    // before the database worker starts; tests point it into a temporary folder. Process-wide.
    static void setPath(const QString& path);
    static QString path();

    // UI worker only: starts the database worker on the first call (SQLite's temporary folder is
    // set first) and answers its connection handle once its port is registered under `portName`.
    // Later calls answer the same handle. On any other worker it fails with std::logic_error.
    static QFuture<DatabaseConnectionHandle> create();

    // UI worker only, for tests: releases the UI worker's SharedDatabase, stops the database
    // worker (closing its connection) and removes its registration, so that the next database
    // use starts a new one on the path set then. Other workers' SharedDatabase objects must be
    // gone by then.
    static void shutDownForTesting();

    // Made by create() in the UI worker's context.
    DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;
    ~DatabaseWorker();

private:
    void start();
    void onMessage(const PortMessage& message);

    Completer<DatabaseConnectionHandle> handle_;
    ReceivePort port_;
    std::optional<SendPort> registeredPort_;
    std::unique_ptr<WorkerThread> thread_;
};
