#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/database_messages.h"
#include "nas_sdk/database/job_direction_notice.h"
#include "nas_sdk/database/log_interceptor.h"
#include "nas_sdk/database/sqlite_connection.h"
#include "nas_sdk/database/wal_upkeep.h"
#include "nas_sdk/worker/port.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <any>
#include <optional>
#include <vector>

// The database worker's side of the SQL layer: the only SQLite connection of the process, and
// the port through which every worker's SharedDatabase reaches it.
//
// Made on the database worker; it opens its connection port and sends the connection handle to
// the starter's port. The file is opened as soon as the worker's loop runs (creating its folder,
// then the schema check and the before-open statements, DatabaseFile::open), or at the first
// transaction that comes before that; a failed opening fails every transaction of the run with
// the same error.
//
// Transactions run one at a time, in the order they arrive, each from BEGIN to COMMIT inside one
// message, so transactions of different workers never interleave and nothing reads another
// transaction's uncommitted rows. After a commit, the tables it changed are sent to every
// connected client; the commits handled before the notice goes out are folded into it.
class DatabaseServer {
public:
    // `errorPort` receives every SqliteError raised by a statement (the UI worker's port).
    DatabaseServer(QString path, SendPort errorPort);
    DatabaseServer(const DatabaseServer&) = delete;
    DatabaseServer& operator=(const DatabaseServer&) = delete;
    ~DatabaseServer();

    SendPort connectionPort() const { return port_.sendPort(); }

private:
    void onMessage(const PortMessage& message);
    void accept(const DatabaseConnectRequest& request);
    void serve(const DatabaseRequest& request);
    DbResult<std::any> runTransaction(const DatabaseRequest& request);
    DbResult<SqliteConnection*> openedConnection();
    // What the transactions committed since the last take changed.
    struct Committed {
        QSet<QString> tables;
        std::optional<std::vector<qint64>> jobRows;
    };
    // Takes and counts them (under commitSequence_); nothing when they changed no table.
    std::optional<Committed> takeCommitted();
    // Adds them, as announced, to the next notice and schedules it.
    void announce(const Committed& committed);
    void sendTableChanges();

    QString path_;
    SendPort errorPort_;
    LogInterceptor interceptor_;
    std::optional<SqliteConnection> connection_;
    std::optional<WalUpkeep> upkeep_;
    std::optional<DatabaseError> openFailure_;
    std::vector<SendPort> clients_;
    QSet<QString> changedTables_;
    JobDirectionNotice::DirectionMemo directions_;
    // Numbers the commits that changed tables, so that a client can tell whether a result it
    // holds already reflects a notice.
    quint64 commitSequence_ = 0;
    bool noticeScheduled_ = false;
    bool checkpointScheduled_ = false;
    // Context of the posted notice: dropped with the server.
    QObject noticeContext_;
    ReceivePort port_;
};
