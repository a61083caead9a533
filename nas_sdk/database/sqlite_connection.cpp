/*
 * Opens an SQLite connection and runs SQL on it, through one-off or cached statements. open()
 * wraps the raw handle at once and returns a connection only after configure() has succeeded. SQL
 * with values goes through prepare(), bindAll() and then a step or a run, while execute() hands
 * plain text straight to SQLite. The statement cache, the handle and the tracker have to be torn
 * down in that order, which the move assignment and the member order keep.
 */
#include "nas_sdk/database/sqlite_connection.h"

#include <QByteArray>
#include <QDir>

#include <mutex>
#include <string>

namespace {

// True when `tail` holds nothing but white space and semicolons.
bool onlySeparators(std::string_view tail)
{
    return tail.find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

} // namespace

void SqliteConnection::Closer::operator()(sqlite3* connection) const
{
    // close_v2 defers the close while statements still exist; they stay usable until finalized.
    sqlite3_close_v2(connection);
}

void SqliteConnection::useSystemTemporaryFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QByteArray folder = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
        // SQLite frees the old value itself only with the deprecated pragma; the variable must
        // hold memory from sqlite3_mprintf and is set before any connection uses it.
        sqlite3_temp_directory = sqlite3_mprintf("%s", folder.constData());
    });
}

SqliteResult<SqliteConnection> SqliteConnection::open(const QString& path, const SqliteOpenOptions& options)
{
    useSystemTemporaryFolder();
    sqlite3* raw = nullptr;
    const int resultCode = sqlite3_open_v2(path.toUtf8().constData(), &raw, options.flags, nullptr);
    // SQLite hands out a handle even when opening fails; the closer frees it on every path.
    std::unique_ptr<sqlite3, Closer> handle(raw);
    if (resultCode != SQLITE_OK) {
        // Extended codes are switched on only in configure(), so the handle is asked for its
        // extended code here. Without a handle the plain result code has to do.
        return SqliteError::of(handle.get(), handle ? sqlite3_extended_errcode(handle.get()) : resultCode);
    }
    SqliteConnection connection(std::move(handle), std::make_unique<TableChangeTracker>());
    if (auto configured = connection.configure(options); !configured) {
        return std::move(configured).error();
    }
    return connection;
}

SqliteConnection::SqliteConnection(std::unique_ptr<sqlite3, Closer> handle, std::unique_ptr<TableChangeTracker> tracker)
    : tracker_(std::move(tracker))
    , handle_(std::move(handle))
{
}

// Lets go of this connection before taking over the other. The order matters: hooks off first,
// then the old cached statements are finalized, then the old handle is closed, and the old tracker
// is freed last.
SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept
{
    if (this != &other) {
        if (handle_) {
            TableChangeTracker::uninstall(handle_.get());
        }
        statements_ = std::move(other.statements_);
        handle_ = std::move(other.handle_);
        tracker_ = std::move(other.tracker_);
    }
    return *this;
}

SqliteConnection::~SqliteConnection()
{
    // A moved-from connection has no handle and skips this. The members then go in reverse order
    // of declaration: cached statements, handle, tracker.
    if (handle_) {
        TableChangeTracker::uninstall(handle_.get());
    }
}

SqliteResult<void> SqliteConnection::configure(const SqliteOpenOptions& options)
{
    sqlite3* connection = handle_.get();
    // SqliteError::of() uses the connection's message only if the code equals the extended one.
    // With primary codes a unique failure would arrive as 19 against 2067 and lose its detail, so
    // this comes before the other settings.
    sqlite3_extended_result_codes(connection, 1);
    if (const int resultCode = sqlite3_busy_timeout(connection, static_cast<int>(options.busyTimeout.count()));
        resultCode != SQLITE_OK) {
        return errorOf(resultCode);
    }
    // SQLite keeps foreign key enforcement per connection, not in the file, so it is set on each
    // open.
    if (auto foreignKeys = execute("PRAGMA foreign_keys = ON"); !foreignKeys) {
        return foreignKeys;
    }
    tracker_->install(connection);
    return {};
}

SqliteError SqliteConnection::errorOf(int resultCode) const
{
    return SqliteError::of(handle_.get(), resultCode);
}

SqliteResult<void> SqliteConnection::execute(std::string_view sql)
{
    // sqlite3_exec wants a terminated text.
    const std::string text(sql);
    // Statements run in order up to the first failure, and what the earlier ones did stays unless
    // a transaction encloses them.
    const int resultCode = sqlite3_exec(handle_.get(), text.c_str(), nullptr, nullptr, nullptr);
    if (resultCode != SQLITE_OK) {
        return errorOf(resultCode);
    }
    return {};
}

SqliteResult<SqliteStatement> SqliteConnection::prepare(std::string_view sql)
{
    return prepare(sql, 0);
}

SqliteResult<CachedStatement> SqliteConnection::prepareCached(std::string_view sql)
{
    // take() removes the statement from the cache, so two overlapping runs of one text do not
    // share a statement; the second prepares its own.
    if (std::optional<StatementCache::Entry> kept = statements_->take(sql)) {
        return CachedStatement(*statements_, std::move(*kept));
    }
    auto prepared = prepare(sql, SQLITE_PREPARE_PERSISTENT);
    if (!prepared) {
        return std::move(prepared).error();
    }
    return CachedStatement(*statements_, StatementCache::Entry {std::string(sql), std::move(prepared).value()});
}

SqliteResult<SqliteStatement> SqliteConnection::prepare(std::string_view sql, unsigned int flags)
{
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int resultCode
        = sqlite3_prepare_v3(handle_.get(), sql.data(), static_cast<int>(sql.size()), flags, &raw, &tail);
    // Owned before the checks, so each refusal below finalizes it.
    SqliteStatement statement(handle_.get(), raw);
    if (resultCode != SQLITE_OK) {
        return errorOf(resultCode);
    }
    // SQLite reports success without a statement when the text is empty or holds just a comment.
    if (raw == nullptr) {
        return SqliteError {SQLITE_MISUSE, QStringLiteral("no statement in the SQL text")};
    }
    // tail points just past the first statement. For "SELECT 1; SELECT 2" nine bytes are consumed
    // and the rest, " SELECT 2", is refused; a trailing comment is refused as well.
    const auto consumed = static_cast<std::size_t>(tail - sql.data());
    if (!onlySeparators(sql.substr(consumed))) {
        return SqliteError {SQLITE_MISUSE, QStringLiteral("more than one statement in the SQL text")};
    }
    return statement;
}

SqliteResult<void> SqliteConnection::run(std::string_view sql, std::span<const SqlValue> arguments)
{
    auto statement = prepare(sql);
    if (!statement) {
        return std::move(statement).error();
    }
    if (auto bound = statement->bindAll(arguments); !bound) {
        return bound;
    }
    return statement->run();
}

SqliteResult<void> SqliteConnection::runCached(std::string_view sql)
{
    auto statement = prepareCached(sql);
    if (!statement) {
        return std::move(statement).error();
    }
    return statement.value()->run();
}

SqliteResult<std::optional<SqlValue>> SqliteConnection::queryValue(std::string_view sql,
                                                                   std::span<const SqlValue> arguments)
{
    auto statement = prepare(sql);
    if (!statement) {
        return std::move(statement).error();
    }
    if (auto bound = statement->bindAll(arguments); !bound) {
        return std::move(bound).error();
    }
    auto stepped = statement->step();
    if (!stepped) {
        return std::move(stepped).error();
    }
    // No row gives an empty optional, while a row whose first column is NULL gives an optional
    // holding a NULL value.
    if (!stepped.value()) {
        return std::optional<SqlValue>();
    }
    return std::optional<SqlValue>(statement->columnValue(0));
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(handle_.get());
}

qint64 SqliteConnection::changes() const
{
    return sqlite3_changes64(handle_.get());
}

bool SqliteConnection::inTransaction() const
{
    // Autocommit comes back on when SQLite rolls back by itself, so this also notices a
    // transaction that ended without a ROLLBACK; SqliteTransaction::rollback() relies on that.
    return sqlite3_get_autocommit(handle_.get()) == 0;
}

SqliteResult<int> SqliteConnection::userVersion()
{
    auto value = queryValue("PRAGMA user_version");
    if (!value) {
        return std::move(value).error();
    }
    const std::optional<qint64> version = value.value() ? value.value()->integer() : std::nullopt;
    if (!version) {
        return SqliteError {SQLITE_ERROR, QStringLiteral("the user version could not be read")};
    }
    return static_cast<int>(*version);
}

SqliteResult<void> SqliteConnection::setUserVersion(int version)
{
    // A pragma takes no parameter; the number is formatted from an int, never from a text.
    return execute("PRAGMA user_version = " + std::to_string(version));
}

SqliteResult<void> SqliteConnection::useWriteAheadLog()
{
    // The file remembers WAL mode, but synchronous belongs to the connection and has to be set
    // again after each open.
    if (auto journal = execute("PRAGMA journal_mode = WAL"); !journal) {
        return journal;
    }
    return execute("PRAGMA synchronous = NORMAL");
}
