/*
 * Hands each statement of an open transaction to the LogInterceptor together with the session's
 * connection, and turns a partial row into an UPDATE for updateRows. Both collaborators are held
 * by reference only, so they must outlive the session. A generated UPDATE ends in the same update
 * call as a hand-written one.
 */
#include "nas_sdk/database/database_session.h"

#include "nas_sdk/util/worker_context.h"

DatabaseSession::DatabaseSession(SqliteConnection& connection, LogInterceptor& interceptor)
    : connection_(connection)
    , interceptor_(interceptor)
{
}

DbResult<void> DatabaseSession::select(const SqlCommand& command, const RowVisitor& visitor)
{
    return interceptor_.select(connection_, command, visitor);
}

DbResult<qint64> DatabaseSession::insert(const SqlCommand& command)
{
    return interceptor_.insert(connection_, command);
}

DbResult<qint64> DatabaseSession::update(const SqlCommand& command)
{
    return interceptor_.update(connection_, command);
}

DbResult<qint64> DatabaseSession::remove(const SqlCommand& command)
{
    return interceptor_.remove(connection_, command);
}

DbResult<void> DatabaseSession::custom(const SqlCommand& command)
{
    return interceptor_.custom(connection_, command);
}

DbResult<void> DatabaseSession::batch(std::span<const SqlCommand> commands)
{
    return interceptor_.batch(connection_, commands);
}

const Clock& DatabaseSession::clock() const
{
    return WorkerContext::current().clock();
}

DbResult<qint64> DatabaseSession::updateColumns(std::string_view table, const std::vector<ColumnValue>& columns,
                                                std::string_view where, std::vector<SqlValue> whereArguments)
{
    // Without columns the SET clause would be empty, which SQL does not accept, so the call is
    // refused here, before a statement is built.
    if (columns.empty()) {
        const QString name = QString::fromUtf8(table.data(), static_cast<qsizetype>(table.size()));
        return DatabaseError(DatabaseError::Kind::invalidData,
                             QStringLiteral("An update of ") + name + QStringLiteral(" sets no column"));
    }
    SqlCommand command {"UPDATE " + SqlText::quoted(table) + " SET " + SqlText::setClause(columns),
                        SqlText::valuesOf(columns)};
    // An empty `where` leaves the clause out, and the update then reaches every row of the table.
    if (!where.empty()) {
        command.sql += " WHERE ";
        command.sql += where;
    }
    // Arguments follow the order of the text: the SET values first, then those of `where`. Two
    // columns with the condition "id = ?" give three arguments, the id last.
    command.arguments.insert(command.arguments.end(), std::make_move_iterator(whereArguments.begin()),
                             std::make_move_iterator(whereArguments.end()));
    return update(command);
}
