#include "database_test_support.h"

#include "nas_sdk/database/wal_upkeep.h"

#include <QFileInfo>

#include <optional>

namespace {

using database_test::DatabaseTest;
using database_test::exec;
using database_test::integerOf;
using database_test::openRaw;

class WalUpkeepTest : public DatabaseTest {
protected:
    SqliteConnection openLogged()
    {
        SqliteConnection connection = openRaw(databasePath());
        EXPECT_TRUE(connection.useWriteAheadLog().ok());
        exec(connection, "CREATE TABLE piece (bytes BLOB)");
        return connection;
    }

    // One commit of about four pages.
    static void writeOne(SqliteConnection& connection) { exec(connection, "INSERT INTO piece VALUES (zeroblob(12000))"); }
};

TEST_F(WalUpkeepTest, TheLogGrowsUntilTheCheckpointAskedForAndThenStartsAgain)
{
    SqliteConnection connection = openLogged();
    WalUpkeep upkeep(connection.handle());
    EXPECT_EQ(integerOf(connection, "PRAGMA wal_autocheckpoint"), 0); // SQLite's own is off
    int commits = 0;
    while (!upkeep.checkpointDue()) {
        writeOne(connection);
        ++commits;
        ASSERT_LT(commits, 2 * WalUpkeep::checkpointFrames);
    }
    // Not checkpointed by SQLite on the way: the log kept every page.
    EXPECT_GE(upkeep.frames(), WalUpkeep::checkpointFrames);
    EXPECT_GE(upkeep.writebacks(), upkeep.frames() / WalUpkeep::writebackFrames - 1);
    EXPECT_LE(upkeep.writebacks(), upkeep.frames() / WalUpkeep::writebackFrames);
    writeOne(connection);
    const int before = upkeep.frames();
    EXPECT_GT(before, WalUpkeep::checkpointFrames);

    upkeep.checkpoint();
    EXPECT_FALSE(upkeep.checkpointDue());
    writeOne(connection);
    EXPECT_LT(upkeep.frames(), 10); // the log starts from its beginning
    EXPECT_EQ(upkeep.checkpoints(), 1);

    // Every commit is there, for another connection too.
    SqliteConnection reader = openRaw(databasePath());
    EXPECT_EQ(integerOf(reader, "SELECT count(*) FROM piece"), commits + 2);
}

TEST_F(WalUpkeepTest, WhenItEndsSqlitesAutomaticCheckpointIsBack)
{
    SqliteConnection connection = openLogged();
    std::optional<WalUpkeep> upkeep(std::in_place, connection.handle());
    writeOne(connection);
    upkeep.reset();
    EXPECT_EQ(integerOf(connection, "PRAGMA wal_autocheckpoint"), WalUpkeep::checkpointFrames);
    const QString log = databasePath() + QStringLiteral("-wal");
    for (int i = 0; i < WalUpkeep::checkpointFrames / 2; ++i) {
        writeOne(connection);
    }
    // About 2,000 pages written, the log file never held much more than a thousand.
    EXPECT_LT(QFileInfo(log).size(), qint64 {1300} * (4096 + 24));
}

} // namespace
