#include "nas_sdk/database/database_server.h"

#include "nas_sdk/database/job_direction_notice.h"

#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/sqlite_transaction.h"
#include "nas_sdk/database/table_generations.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/worker/typed_port.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>
#include <utility>

DatabaseServer::DatabaseServer(QString path, SendPort errorPort)
    : path_(std::move(path))
    , errorPort_(std::move(errorPort))
    , interceptor_([port = errorPort_](const SqliteError& error) { sendAs<DatabaseStarterMessage>(port, error); })
{
    port_.listen([this](const PortMessage& message) { onMessage(message); });
    sendAs<DatabaseStarterMessage>(errorPort_, DatabaseConnectionHandle {port_.sendPort()});
    // Opened as soon as the worker runs, not at the first transaction: the starter's steps go
    // on meanwhile, and a new file's schema is made by the time they ask.
    QMetaObject::invokeMethod(&noticeContext_, [this] { static_cast<void>(openedConnection()); }, Qt::QueuedConnection);
}

DatabaseServer::~DatabaseServer()
{
    port_.close();
}

void DatabaseServer::onMessage(const PortMessage& message)
{
    visitAs<DatabaseServerMessage>(message, Overloaded {
        [this](const DatabaseRequest& request) { serve(request); },
        [this](const DatabaseConnectRequest& connect) { accept(connect); },
    });
}

void DatabaseServer::accept(const DatabaseConnectRequest& request)
{
    if (std::find(clients_.begin(), clients_.end(), request.clientPort) == clients_.end()) {
        clients_.push_back(request.clientPort);
    }
    sendAs<DatabaseClientMessage>(request.clientPort, DatabaseConnectRequest::Reply {});
}

void DatabaseServer::serve(const DatabaseRequest& request)
{
    DbResult<std::any> outcome = runTransaction(request);
    const std::optional<Committed> committed = takeCommitted();
    DatabaseRequest::Reply reply {request.id, std::nullopt, {}, commitSequence_, committed && outcome.ok()};
    if (outcome) {
        reply.value = std::move(outcome).value();
    } else {
        reply.error = std::move(outcome).error();
    }
    sendAs<DatabaseClientMessage>(request.replyTo, std::move(reply));
    if (committed) {
        announce(*committed);
        if (upkeep_ && upkeep_->checkpointDue() && !checkpointScheduled_) {
            checkpointScheduled_ = true;
            // Behind the transactions already waiting, which need none of it.
            QMetaObject::invokeMethod(&noticeContext_, [this] {
                checkpointScheduled_ = false;
                upkeep_->checkpoint();
            }, Qt::QueuedConnection);
        }
    }
}

DbResult<std::any> DatabaseServer::runTransaction(const DatabaseRequest& request)
{
    auto connection = openedConnection();
    if (!connection) {
        return std::move(connection).error();
    }
    const auto mode =
        request.mode == TransactionMode::write ? SqliteTransaction::Mode::immediate : SqliteTransaction::Mode::deferred;
    auto transaction = SqliteTransaction::begin(*connection.value(), mode);
    if (!transaction) {
        return DatabaseError(std::move(transaction).error());
    }
    DatabaseSession session(*connection.value(), interceptor_);
    DbResult<std::any> outcome = [&]() -> DbResult<std::any> {
        if (!request.body) {
            return DatabaseError(DatabaseError::Kind::internal, QStringLiteral("A transaction without a body"));
        }
        try {
            return request.body(session);
        } catch (const std::exception& error) {
            return DatabaseError(DatabaseError::Kind::internal,
                                 QStringLiteral("A transaction failed: ") + QString::fromUtf8(error.what()));
        } catch (...) {
            return DatabaseError(DatabaseError::Kind::internal, QStringLiteral("A transaction failed"));
        }
    }();
    if (!outcome) {
        // The body's error is the answer; a failing rollback is forwarded and logged on its own.
        (void)interceptor_.rollback(transaction.value());
        return outcome;
    }
    if (auto committed = interceptor_.commit(transaction.value()); !committed) {
        return std::move(committed).error();
    }
    return outcome;
}

DbResult<SqliteConnection*> DatabaseServer::openedConnection()
{
    if (connection_) {
        return &*connection_;
    }
    if (openFailure_) {
        return *openFailure_;
    }
    auto opened = DatabaseFile::open(path_);
    if (!opened) {
        openFailure_ = opened.error();
        Log::e(QStringLiteral("The database could not be opened: ") + opened.error().toString());
        return std::move(opened).error();
    }
    connection_.emplace(std::move(opened).value());
    upkeep_.emplace(connection_->handle());
    connection_->changeTracker().recordRowsOf(JobDirectionNotice::jobTable, JobDirectionNotice::rowLimit);
    return &*connection_;
}

std::optional<DatabaseServer::Committed> DatabaseServer::takeCommitted()
{
    if (!connection_) {
        return std::nullopt;
    }
    Committed committed {connection_->changeTracker().takeCommittedTables(), connection_->changeTracker().takeCommittedRows()};
    if (committed.tables.isEmpty()) {
        return std::nullopt;
    }
    // Counted before the reply goes out: whoever learns of the commit finds it counted.
    TableGenerations::countCommit(committed.tables);
    ++commitSequence_;
    return committed;
}

void DatabaseServer::announce(const Committed& committed)
{
    // After the reply: the directions are looked up on the connection as the commit left it,
    // since nothing else runs on it before this.
    if (committed.jobRows) {
        changedTables_.unite(JobDirectionNotice::announced(*connection_, committed.tables, *committed.jobRows, directions_));
    } else {
        // Job rows may have been deleted, and their ids may come back for other tasks.
        directions_.forget();
        changedTables_.unite(committed.tables);
    }
    if (noticeScheduled_) {
        return;
    }
    noticeScheduled_ = true;
    // Behind the messages already waiting: the commits they make go out in the same notice.
    QMetaObject::invokeMethod(&noticeContext_, [this] { sendTableChanges(); }, Qt::QueuedConnection);
}

void DatabaseServer::sendTableChanges()
{
    noticeScheduled_ = false;
    const DatabaseTablesChanged notice {std::exchange(changedTables_, {}), commitSequence_};
    // A client whose worker has ended no longer takes messages; it is forgotten.
    std::erase_if(clients_, [&notice](const SendPort& client) { return !sendAs<DatabaseClientMessage>(client, notice); });
}
