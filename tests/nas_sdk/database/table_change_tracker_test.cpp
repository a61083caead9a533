/*
 * Checks which table names the connection's change tracker reports for work done inside and
 * outside a transaction. A case opens the database through DatabaseFile, fills it with jobTree and
 * drains the tracker, then runs its statements in one transaction that is committed or left to
 * roll back. takeCommittedTables() hands over the gathered names and empties the set, while
 * lastCommittedTables() still answers for the latest commit after that.
 */
#include "database_test_support.h"

#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/sqlite_transaction.h"

#include <string>
#include <vector>

namespace {

using database_test::DatabaseTest;
using database_test::describe;
using database_test::exec;

// A user with one task whose folder job holds one file job.
constexpr const char* jobTree = R"(
    INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'k', 1, '{}');
    INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (1, '/a', '/b', 0, 0, 1, 0);
    INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size)
        VALUES (1, 1, 'folder', 0, 0, 0, 0, 0, 0), (2, 1, 'file', 1, 0, 0, 0, 0, 10);
    INSERT INTO job_reference (parent, child, level) VALUES (1, 2, 1);
)";

struct TrackerCase {
    const char* name;
    std::vector<std::string> statements; // run in one transaction
    bool commit;
    QSet<QString> expected;
};

// The case's name where a test prints its parameter.
void PrintTo(const TrackerCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class TableChangeTrackerTest : public DatabaseTest,
                               public ::testing::WithParamInterface<TrackerCase> {};

TEST_P(TableChangeTrackerTest, ReportsTheTablesOfCommittedTransactionsOnly)
{
    auto opened = DatabaseFile::open(databasePath());
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    SqliteConnection& connection = opened.value();
    exec(connection, jobTree);
    // Discards the names left by the jobTree inserts, which would otherwise mix with those of the
    // case.
    connection.changeTracker().takeCommittedTables();

    {
        auto transaction = SqliteTransaction::begin(connection);
        ASSERT_TRUE(transaction.ok());
        for (const std::string& statement : GetParam().statements) {
            exec(connection, statement);
        }
        // Without a commit the destructor rolls back at the end of the block, so the tracker is
        // asked only after it.
        if (GetParam().commit) {
            ASSERT_TRUE(transaction->commit().ok());
        }
    }
    EXPECT_EQ(connection.changeTracker().takeCommittedTables(), GetParam().expected);
    EXPECT_TRUE(connection.changeTracker().takeCommittedTables().isEmpty());
    if (GetParam().commit) {
        // A commit that changed no row must give an empty set here too, not the tables of an
        // earlier commit.
        EXPECT_EQ(connection.changeTracker().lastCommittedTables(), GetParam().expected);
    }
}

// The cascade cases name only task in their SQL; job and job_reference are expected because their
// rows go with the task they belong to. The id 99 matches no row, so that case commits without a
// change and expects no table.
INSTANTIATE_TEST_SUITE_P(
    Transactions, TableChangeTrackerTest,
    ::testing::Values(
        TrackerCase {"updateCommitted", {"UPDATE job SET done = 5 WHERE id = 2"}, true, {QStringLiteral("job")}},
        TrackerCase {"twoTablesCommitted",
                     {"UPDATE job SET done = 5 WHERE id = 2", "UPDATE user SET config = 1"},
                     true,
                     {QStringLiteral("job"), QStringLiteral("user")}},
        TrackerCase {"cascadeCommitted",
                     {"DELETE FROM task WHERE true"},
                     true,
                     {QStringLiteral("task"), QStringLiteral("job"), QStringLiteral("job_reference")}},
        TrackerCase {"cascadeRolledBack", {"DELETE FROM task WHERE true"}, false, {}},
        TrackerCase {"updateRolledBack", {"UPDATE job SET done = 5"}, false, {}},
        TrackerCase {"unchangedCommitted", {"UPDATE job SET done = 5 WHERE id = 99"}, true, {}}),
    [](const ::testing::TestParamInfo<TrackerCase>& param) { return std::string(param.param.name); });

TEST_F(DatabaseTest, AStatementOutsideATransactionIsCommittedAlone)
{
    auto opened = DatabaseFile::open(databasePath());
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    SqliteConnection& connection = opened.value();
    exec(connection, jobTree);
    // No transaction is open around jobTree, so each of its four INSERTs commits by itself. The
    // last commit therefore names only job_reference, while the set to take has gathered the
    // tables of all four.
    EXPECT_EQ(connection.changeTracker().lastCommittedTables(), QSet<QString> {QStringLiteral("job_reference")});
    EXPECT_EQ(connection.changeTracker().takeCommittedTables(),
              (QSet<QString> {QStringLiteral("user"), QStringLiteral("task"), QStringLiteral("job"),
                              QStringLiteral("job_reference")}));
}

} // namespace
