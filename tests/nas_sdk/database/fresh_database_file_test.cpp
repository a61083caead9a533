#include "database_test_support.h"

#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/fresh_database_file.h"

#include <QDir>
#include <QFileInfo>

#include <string>

namespace {

using database_test::DatabaseTest;
using database_test::describe;
using database_test::exec;
using database_test::fileBytes;
using database_test::integerOf;
using database_test::textsOf;

class FreshDatabaseFileTest : public DatabaseTest {
protected:
    // Every schema object with its statement, in creation order.
    static QStringList schemaOf(SqliteConnection& connection)
    {
        // Automatic indexes have a NULL sql, and || with a NULL gives NULL, so without ifnull
        // their type and name would be lost from the comparison.
        return textsOf(connection, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY rowid");
    }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

    // A failed ASSERT here returns from this helper, not from the test that called it. Empty bytes
    // still create the file.
    void writeBytes(const QString& path, const QByteArray& bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
};

TEST_F(FreshDatabaseFileTest, ANewFileGetsTheSameSchemaAsAnEmptyFileInPlace)
{
    // An empty file at the path is prepared where it is, as every file was before.
    const QString inPlace = pathOf(QStringLiteral("in_place.sqlite"));
    writeBytes(inPlace, {});
    auto prepared = DatabaseFile::open(inPlace);
    ASSERT_TRUE(prepared.ok()) << describe(prepared.error());

    auto created = DatabaseFile::open(databasePath());
    ASSERT_TRUE(created.ok()) << describe(created.error());
    EXPECT_EQ(schemaOf(created.value()), schemaOf(prepared.value()));
    // Two empty schemas would compare equal above, so this proves there was something to compare.
    EXPECT_FALSE(schemaOf(created.value()).isEmpty());
    EXPECT_EQ(integerOf(created.value(), "PRAGMA user_version"), integerOf(prepared.value(), "PRAGMA user_version"));
    EXPECT_EQ(textsOf(created.value(), "PRAGMA journal_mode"), QStringList {QStringLiteral("wal")});
    // The WAL mode is stored in the file, but synchronous belongs to the connection, so this reads
    // what open set on the handle it returned.
    EXPECT_EQ(integerOf(created.value(), "PRAGMA synchronous"), 1); // NORMAL, as in place
    EXPECT_EQ(textsOf(created.value(), "PRAGMA integrity_check"), QStringList {QStringLiteral("ok")});
}

TEST_F(FreshDatabaseFileTest, NothingIsLeftBesideTheNewFileAndItKeepsWhatIsWritten)
{
    {
        auto created = DatabaseFile::open(databasePath());
        ASSERT_TRUE(created.ok()) << describe(created.error());
        // While the handle is open the folder holds just SQLite's three files. Closing it moves
        // the log into db.sqlite and removes the other two, so the row is later read back from
        // that one file.
        EXPECT_EQ(filesInFolder(), (QStringList {"db.sqlite", "db.sqlite-shm", "db.sqlite-wal"}));
        exec(created.value(), "INSERT INTO server (user_id, address, priority) VALUES (1, 'https://192.168.1.2', 1)");
    }
    EXPECT_EQ(filesInFolder(), QStringList {QStringLiteral("db.sqlite")});
    auto again = DatabaseFile::open(databasePath());
    ASSERT_TRUE(again.ok()) << describe(again.error());
    EXPECT_EQ(textsOf(again.value(), "SELECT address FROM server"), QStringList {QStringLiteral("https://192.168.1.2")});
}

TEST_F(FreshDatabaseFileTest, WhatAnEndedBuildLeftIsReplaced)
{
    const QString building = FreshDatabaseFile::buildingPath(databasePath());
    // These bytes are no SQLite header, so a build that reused the file rather than replacing it
    // would fail.
    writeBytes(building, QByteArray(8192, 'z'));
    writeBytes(building + QStringLiteral("-journal"), QByteArray(512, 'j'));

    auto created = DatabaseFile::open(databasePath());
    ASSERT_TRUE(created.ok()) << describe(created.error());
    EXPECT_EQ(textsOf(created.value(), "PRAGMA integrity_check"), QStringList {QStringLiteral("ok")});
    EXPECT_FALSE(QFileInfo::exists(building));
    EXPECT_FALSE(QFileInfo::exists(building + QStringLiteral("-journal")));
}

TEST_F(FreshDatabaseFileTest, AFileThatAppearedMeanwhileIsKept)
{
    const QByteArray bytes(4096, 'k');
    writeBytes(databasePath(), bytes);

    // Calling create directly confronts it with an existing file. It must report success, keep all
    // 4096 bytes and leave no second file in the folder.
    const DbResult<void> created = FreshDatabaseFile::create(databasePath());
    EXPECT_TRUE(created.ok()) << describe(created.error());
    EXPECT_EQ(fileBytes(databasePath()), bytes);
    EXPECT_EQ(filesInFolder(), QStringList {QStringLiteral("db.sqlite")});
}

struct PresenceCase {
    const char* name;
    const char* existing; // a file at the path with this suffix, or nullptr
    bool absent;
};

void PrintTo(const PresenceCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class FreshDatabasePresenceTest : public FreshDatabaseFileTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(FreshDatabasePresenceTest, OnlyAPathWithoutFileOrLogIsNew)
{
    if (GetParam().existing != nullptr) {
        // An empty suffix names the database file itself, while -wal gives db.sqlite-wal with no
        // main file beside it.
        writeBytes(databasePath() + QLatin1String(GetParam().existing), {});
    }
    EXPECT_EQ(FreshDatabaseFile::isAbsent(databasePath()), GetParam().absent);
}

// A side file alone makes the path count as taken, because SQLite would pair it by name with a
// main file created there. A file ending in .new does not count.
INSTANTIATE_TEST_SUITE_P(Cases, FreshDatabasePresenceTest,
                         ::testing::Values(PresenceCase {"nothing", nullptr, true},
                                           PresenceCase {"emptyFile", "", false},
                                           PresenceCase {"journalOnly", "-journal", false},
                                           PresenceCase {"writeAheadLogOnly", "-wal", false},
                                           PresenceCase {"sharedMemoryOnly", "-shm", false},
                                           PresenceCase {"buildingOnly", ".new", true}),
                         [](const ::testing::TestParamInfo<PresenceCase>& param) { return std::string(param.param.name); });

} // namespace
