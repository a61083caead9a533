// The connection's statement cache: one prepared statement per SQL text, handed back reset and
// unbound, a fresh one for a nested run of the same text, and no more kept than its capacity.
#include "database_test_support.h"

#include "nas_sdk/database/log_interceptor.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using database_test::DatabaseTest;
using database_test::describe;
using database_test::openRaw;

// The statements the connection holds (prepared and not yet finalized).
int openStatements(const SqliteConnection& connection)
{
    int count = 0;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(connection.handle(), nullptr); statement != nullptr;
         statement = sqlite3_next_stmt(connection.handle(), statement)) {
        ++count;
    }
    return count;
}

class StatementCacheTest : public DatabaseTest {
protected:
    SqliteConnection connection = openRaw(pathOf(QStringLiteral("cache.sqlite")));
    LogInterceptor interceptor {nullptr};

    // The first column of every row of `sql` with `arguments`, through the interceptor.
    std::vector<qint64> column(const std::string& sql, std::vector<SqlValue> arguments = {})
    {
        std::vector<qint64> values;
        const auto done = interceptor.select(connection, SqlCommand {sql, std::move(arguments)},
            [&values](const SqliteStatement& row) -> DbResult<void> {
                values.push_back(row.columnInt64(0));
                return {};
            });
        EXPECT_TRUE(done.ok()) << describe(done.error());
        return values;
    }
};

TEST_F(StatementCacheTest, ATextIsPreparedOnceAndComesBackUnbound)
{
    const int before = openStatements(connection);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(column("SELECT ? + 1", {i}), std::vector<qint64> {i + 1});
    }
    EXPECT_EQ(openStatements(connection), before + 1);
    // Nothing of the last binding is left: an unbound parameter is NULL.
    EXPECT_EQ(column("SELECT ? IS NULL"), std::vector<qint64> {1});
}

TEST_F(StatementCacheTest, ANestedRunOfTheSameTextGetsAStatementOfItsOwn)
{
    ASSERT_TRUE(connection.execute("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);").ok());
    const std::string sql = "SELECT v FROM t ORDER BY v";
    std::vector<qint64> outer;
    std::vector<std::vector<qint64>> inner;
    const auto done = interceptor.select(connection, SqlCommand {sql, {}}, [&](const SqliteStatement& row) -> DbResult<void> {
        outer.push_back(row.columnInt64(0));
        inner.push_back(column(sql));
        return {};
    });
    ASSERT_TRUE(done.ok()) << describe(done.error());
    EXPECT_EQ(outer, (std::vector<qint64> {1, 2, 3}));
    EXPECT_EQ(inner, (std::vector<std::vector<qint64>>(3, {1, 2, 3})));
    EXPECT_EQ(column(sql), (std::vector<qint64> {1, 2, 3}));
}

TEST_F(StatementCacheTest, KeepsNoMoreThanItsCapacityAndFollowsSchemaChanges)
{
    const int before = openStatements(connection);
    const auto capacity = static_cast<int>(SqliteConnection::statementCacheCapacity);
    for (int i = 0; i < capacity * 2; ++i) {
        EXPECT_EQ(column("SELECT " + std::to_string(i)), std::vector<qint64> {i});
    }
    EXPECT_EQ(openStatements(connection), before + capacity);

    ASSERT_TRUE(connection.execute("CREATE TABLE s (a INTEGER); INSERT INTO s VALUES (5);").ok());
    EXPECT_EQ(column("SELECT count(*) FROM s"), std::vector<qint64> {1});
    ASSERT_TRUE(connection.execute("INSERT INTO s VALUES (6); ALTER TABLE s ADD COLUMN b INTEGER;").ok());
    EXPECT_EQ(column("SELECT count(*) FROM s"), std::vector<qint64> {2});
}

TEST_F(StatementCacheTest, AFailedStatementIsNotKeptBroken)
{
    ASSERT_TRUE(connection.execute("CREATE TABLE u (v INTEGER UNIQUE)").ok());
    const SqlCommand insert {"INSERT INTO u VALUES (?)", {1}};
    EXPECT_TRUE(interceptor.insert(connection, insert).ok());
    EXPECT_FALSE(interceptor.insert(connection, insert).ok()); // the unique value again
    EXPECT_TRUE(interceptor.insert(connection, SqlCommand {"INSERT INTO u VALUES (?)", {2}}).ok());
    EXPECT_EQ(column("SELECT count(*) FROM u"), std::vector<qint64> {2});
}

} // namespace
