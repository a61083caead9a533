/*
 * Exercises the SQLite wrapper on real connections: binding and reading back values, building IN
 * lists, error results, the settings made on open, and transactions. Failures come back as result
 * values, so the tests check ok() before they read value() or error(). A statement is prepared,
 * then stepped, and its columns count only while it stands on a row. The static assertions at the
 * end run at compile time and pin which types may turn into an SqlValue.
 */
#include "database_test_support.h"

#include "nas_sdk/database/sql_text.h"
#include "nas_sdk/database/sql_value.h"
#include "nas_sdk/database/sqlite_transaction.h"

#include <QDir>

#include <limits>
#include <type_traits>
#include <vector>

namespace {

using database_test::DatabaseTest;
using database_test::describe;
using database_test::exec;
using database_test::integerOf;
using database_test::openRaw;

class SqliteWrapperTest : public DatabaseTest {};

// One round trip: the value is bound and must come back equal, and storedType is the storage class
// SQLite must report for it.
struct ValueCase {
    const char* name;
    SqlValue value;
    const char* storedType; // typeof() in SQLite
};

TEST_F(SqliteWrapperTest, EveryValueTypeIsBoundAndReadBackAsStored)
{
    // A default QString or QByteArray is null in Qt's terms, yet it must be stored as empty text
    // or an empty blob; NULL comes from an SqlValue without a value or an empty optional. SQLite
    // has no boolean type, so true must compare equal to the integer read back. The blob passes
    // its length, 3, because its first byte is zero and would end a C string.
    const std::vector<ValueCase> cases {
        {"null", SqlValue(), "null"},
        {"absentOptional", SqlValue(std::optional<qint64>()), "null"},
        {"presentOptional", SqlValue(std::optional<qint64>(7)), "integer"},
        {"zero", SqlValue(0), "integer"},
        {"largest", SqlValue(std::numeric_limits<qint64>::max()), "integer"},
        {"smallest", SqlValue(std::numeric_limits<qint64>::min()), "integer"},
        {"boolean", SqlValue(true), "integer"},
        {"real", SqlValue(2.5), "real"},
        {"emptyText", SqlValue(QString()), "text"},
        {"unicodeText", SqlValue(QStringLiteral("h\u00e9llo \u4e2d\u6587 \U0001F600")), "text"},
        {"textWithQuotes", SqlValue("1'); DROP TABLE value; --"), "text"},
        {"blob", SqlValue(QByteArray("\0\x01\xff", 3)), "blob"},
        {"emptyBlob", SqlValue(QByteArray()), "blob"},
    };
    auto connection = openRaw(databasePath());
    // The column has no declared type, so SQLite converts nothing and typeof() shows how the value
    // was really bound.
    exec(connection, "CREATE TABLE value (v)");
    for (const ValueCase& valueCase : cases) {
        SCOPED_TRACE(valueCase.name);
        // Keeps the table at one row, so the SELECT needs no WHERE and the second step() must
        // report the end. The last case's row stays, hence the count of 1 after the loop.
        exec(connection, "DELETE FROM value");
        ASSERT_TRUE(connection.run("INSERT INTO value (v) VALUES (?)", {valueCase.value}).ok());
        auto statement = connection.prepare("SELECT v, typeof(v) FROM value");
        ASSERT_TRUE(statement.ok());
        ASSERT_TRUE(statement->step().value());
        EXPECT_EQ(statement->columnValue(0), valueCase.value) << statement->columnValue(0).toString().toStdString();
        EXPECT_EQ(statement->columnText(1), QLatin1StringView(valueCase.storedType));
        EXPECT_FALSE(statement->step().value());
    }
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM value"), 1); // the quoted text did not run
}

TEST_F(SqliteWrapperTest, ColumnReadsOutsideARowOrRangeGiveNull)
{
    auto connection = openRaw(databasePath());
    auto statement = connection.prepare("SELECT 42");
    ASSERT_TRUE(statement.ok());
    // The statement has a column 0 already, but no current row until the first step().
    EXPECT_TRUE(statement->isNull(0)); // not stepped yet
    ASSERT_TRUE(statement->step().value());
    EXPECT_EQ(statement->columnInt64(0), 42);
    // The result has one column, so 1 and -1 lie just outside the valid range on either side. Both
    // must read as NULL rather than fail.
    EXPECT_TRUE(statement->isNull(1));
    EXPECT_TRUE(statement->isNull(-1));
    EXPECT_EQ(statement->columnText(5), QString());
}

TEST_F(SqliteWrapperTest, InPlaceholdersBindOneValueEach)
{
    const std::vector<std::pair<std::size_t, std::string>> texts {{0, "()"}, {1, "(?)"}, {3, "(?, ?, ?)"}};
    for (const auto& [count, text] : texts) {
        EXPECT_EQ(SqlText::inPlaceholders(count), text);
    }
    auto connection = openRaw(databasePath());
    exec(connection, "CREATE TABLE word (w TEXT); INSERT INTO word VALUES ('a'), ('b'), ('c')");
    // The third entry must be compared as plain text. It matches no word, so 'a' and 'c' give a
    // count of 2; pasted into the SQL, its OR would have matched all three rows.
    const std::vector<SqlValue> wanted {"a", "c", "') OR 1 = 1 --"};
    auto count = connection.queryValue("SELECT count(*) FROM word WHERE w IN " + SqlText::inPlaceholders(wanted.size()),
                                       wanted);
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(count.value()->integer(), 2);
    // SQLite accepts an empty IN list and treats it as matching nothing, so a caller with no
    // values gets 0 rather than a syntax error.
    auto none = connection.queryValue("SELECT count(*) FROM word WHERE w IN " + SqlText::inPlaceholders(0));
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value()->integer(), 0);
}

TEST_F(SqliteWrapperTest, FailuresAreValuesWithSqliteCodes)
{
    auto connection = openRaw(databasePath());
    // Holds the finished result of a call, so all calls have already run before the loop checks
    // the first of them.
    struct Case {
        const char* name;
        SqliteResult<void> result;
        int code;
    };
    std::vector<Case> cases;
    cases.push_back({"syntax", connection.run("SELEC 1"), 1});
    cases.push_back({"missingTable", connection.run("SELECT * FROM nowhere"), 1});
    // SQLite prepares just the first statement of a text. Here a second one is refused as misuse
    // (SQLITE_MISUSE, 21), so it can't be dropped unnoticed. A text with no statement at all gets
    // the same code, while blanks after a final semicolon are accepted, as the check after the
    // loop shows.
    cases.push_back({"twoStatements", connection.run("SELECT 1; SELECT 2"), 21});
    cases.push_back({"noStatement", connection.run("  ;"), 21});
    // There is one placeholder for two values, so binding the second gives SQLITE_RANGE, 25.
    cases.push_back({"parameterOutOfRange", connection.run("SELECT ?", {1, 2}), 25});
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.name);
        ASSERT_FALSE(failure.result.ok());
        EXPECT_EQ(failure.result.error().code, failure.code) << describe(failure.result.error());
        EXPECT_FALSE(failure.result.error().message.isEmpty());
    }
    EXPECT_TRUE(connection.run("SELECT 1;  ").ok());
}

TEST_F(SqliteWrapperTest, OpeningAMissingFolderFailsWithCantOpen)
{
    auto connection = SqliteConnection::open(pathOf(QStringLiteral("missing/db.sqlite")));
    ASSERT_FALSE(connection.ok());
    // SQLite's extended codes keep the primary code in their low 8 bits. Comparing the primary
    // one, SQLITE_CANTOPEN (14), holds whichever detail is reported.
    EXPECT_EQ(connection.error().primaryCode(), 14) << describe(connection.error());
}

TEST_F(SqliteWrapperTest, OpeningSetsForeignKeysBusyTimeoutAndTemporaryFolder)
{
    auto connection = openRaw(databasePath());
    // SQLite keeps these two settings per connection, not in the file, so they have to be made on
    // every open.
    EXPECT_EQ(integerOf(connection, "PRAGMA foreign_keys"), 1);
    EXPECT_EQ(integerOf(connection, "PRAGMA busy_timeout"), 5000);
    // This is a global of the SQLite library, shared by all connections of the process.
    ASSERT_NE(sqlite3_temp_directory, nullptr);
    EXPECT_EQ(QString::fromUtf8(sqlite3_temp_directory), QDir::toNativeSeparators(QDir::tempPath()));
    ASSERT_TRUE(connection.useWriteAheadLog().ok());
    EXPECT_EQ(database_test::textsOf(connection, "PRAGMA journal_mode"), QStringList {QStringLiteral("wal")});
    EXPECT_EQ(integerOf(connection, "PRAGMA synchronous"), 1); // NORMAL
}

TEST_F(SqliteWrapperTest, TransactionRollsBackUnlessCommitted)
{
    auto connection = openRaw(databasePath());
    exec(connection, "CREATE TABLE item (n INTEGER)");
    {
        // The block ends without commit(), so the rollback comes from the transaction's
        // destructor. That is why the state is checked after the closing brace.
        auto transaction = SqliteTransaction::begin(connection);
        ASSERT_TRUE(transaction.ok());
        exec(connection, "INSERT INTO item VALUES (1)");
        EXPECT_TRUE(connection.inTransaction());
        EXPECT_FALSE(SqliteTransaction::begin(connection).ok()); // no nesting
    }
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM item"), 0);
    {
        auto transaction = SqliteTransaction::begin(connection, SqliteTransaction::Mode::deferred);
        ASSERT_TRUE(transaction.ok());
        exec(connection, "INSERT INTO item VALUES (2)");
        // The moved-from object is destroyed at the end of this block as well. The count of 1
        // afterwards shows that neither destructor undoes the commit.
        SqliteTransaction moved(std::move(transaction).value());
        ASSERT_TRUE(moved.commit().ok());
        EXPECT_FALSE(moved.isOpen());
        // A transaction can be committed once; a second try is an error value.
        EXPECT_FALSE(moved.commit().ok());
    }
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM item"), 1);
}

TEST_F(SqliteWrapperTest, FullDatabaseIsAnErrorValueAndLeavesTheConnectionUsable)
{
    auto connection = openRaw(databasePath());
    ASSERT_TRUE(connection.useWriteAheadLog().ok());
    exec(connection, "CREATE TABLE chunk (data BLOB)");
    const qint64 pages = integerOf(connection, "PRAGMA page_count");
    // Leaves room for two more pages. With pages of 4096 bytes the 64 KiB blob alone needs 16, so
    // the insert runs out of space, while the 16 bytes inserted at the end still fit.
    exec(connection, "PRAGMA max_page_count = " + std::to_string(pages + 2));
    {
        auto transaction = SqliteTransaction::begin(connection);
        ASSERT_TRUE(transaction.ok());
        auto inserted = connection.run("INSERT INTO chunk VALUES (?)", {QByteArray(64 * 1024, 'x')});
        ASSERT_FALSE(inserted.ok());
        EXPECT_EQ(inserted.error().primaryCode(), 13) << describe(inserted.error());
        EXPECT_EQ(inserted.error().code, 13);
    }
    // SQLite may roll back by itself when the database is full. Whether it did or the destructor
    // had to, no transaction may be left open.
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM chunk"), 0);
    ASSERT_TRUE(connection.run("INSERT INTO chunk VALUES (?)", {QByteArray(16, 'y')}).ok());
}

} // namespace

// A function or a pointer converts to true: it must not bind as a value by accident.
static_assert(!std::is_constructible_v<SqlValue, int (*)()>);
static_assert(!std::is_constructible_v<SqlValue, const int*>);
static_assert(std::is_constructible_v<SqlValue, bool>);
