/*
 * Checks that opening a database file brings an older schema up to version 3, and that a file it
 * cannot handle is refused. A test writes a file of some earlier state through a raw connection,
 * lets DatabaseFile::open migrate it, and compares rows, columns and indexes with what was there
 * before. Raw connections have to be released before the open, so that the migration has the file
 * to itself. The fixtures share their user, backup and server tables; they differ in the job
 * tables, which version 1 has in an older shape. Steps run one version at a time, and a failing
 * step leaves the file at the last version it reached.
 */
#include "database_test_support.h"

#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/row_records.h"
#include "nas_sdk/database/schema_migration.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <string>

namespace {

using database_test::columnNames;
using database_test::DatabaseTest;
using database_test::describe;
using database_test::exec;
using database_test::fileBytes;
using database_test::integerOf;
using database_test::openRaw;
using database_test::schemaNames;
using database_test::textsOf;

// The tables that versions 1 and 2 share, with rows.
constexpr const char* sharedTables = R"(
CREATE TABLE "user" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "uniq_nas_sn_uname_create_time" TEXT NOT NULL,
  "current" INTEGER NOT NULL CHECK ("current" IN (0, 1)), "config" INTEGER NOT NULL DEFAULT 0,
  "user_info" TEXT NOT NULL, UNIQUE(uniq_nas_sn_uname_create_time));
CREATE TABLE "backup" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NOT NULL,
  "asset_id" TEXT NOT NULL, "is_live_photo" INTEGER NOT NULL CHECK ("is_live_photo" IN (0, 1)), "dst" TEXT NOT NULL,
  "update_ts" INTEGER NOT NULL, "status" INTEGER NOT NULL, "running" INTEGER NOT NULL, "size" INTEGER NOT NULL,
  "done" INTEGER NOT NULL DEFAULT 0, "speed" INTEGER NOT NULL DEFAULT 0, "err_msg" TEXT NOT NULL DEFAULT '',
  "progress" REAL NOT NULL DEFAULT 0.0, "percent" TEXT NOT NULL DEFAULT '0.00', UNIQUE(user_id, asset_id));
CREATE TABLE "server" ("user_id" INTEGER NOT NULL, "address" TEXT NOT NULL, "priority" INTEGER NOT NULL,
  "update_ts" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(user_id, address));
CREATE INDEX serverUpdateTs ON server (update_ts);
INSERT INTO user (uniq_nas_sn_uname_create_time, current, config, user_info)
  VALUES ('SN*/*alice*/*1', 1, 5, '{"username": "alice"}'), ('SN*/*bob*/*2', 0, 0, '{"username": "bob"}');
INSERT INTO backup (user_id, asset_id, is_live_photo, dst, update_ts, status, running, size, done, progress, percent)
  VALUES (1, 'asset-1', 0, '/dcim', 1700000000123456, 15, 0, 10, 10, 1.0, '100.00'),
         (1, 'asset-2', 1, '/dcim', 1700000000654321, 3, 1, 20, 5, 0.25, '25.00');
INSERT INTO server (user_id, address, priority) VALUES (1, 'https://192.168.1.2', 1);
)";

// Version 1: no task table, job and job_reference of an older shape, and their old indexes.
const std::string version1 = std::string(sharedTables) + R"(
CREATE TABLE job (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT, status INTEGER);
CREATE TABLE job_reference (parent INTEGER, child INTEGER);
CREATE INDEX children ON job_reference (child);
CREATE INDEX parents ON job_reference (parent);
CREATE INDEX uploadFolderListIndex ON job (path);
INSERT INTO job (path, status) VALUES ('/a', 0), ('/a/b', 5);
INSERT INTO job_reference VALUES (1, 2);
PRAGMA user_version = 1;
)";

// Version 2: the current tables but backup with `running` and its index backupStatus.
const std::string version2 = std::string(sharedTables) + R"(
CREATE TABLE "task" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "src" TEXT NOT NULL, "dst" TEXT NOT NULL,
  "uname" TEXT NOT NULL DEFAULT '', "type" INTEGER NOT NULL, "action" INTEGER NOT NULL,
  "user_id" INTEGER NOT NULL REFERENCES user (id) ON DELETE CASCADE, "duplication" INTEGER NOT NULL);
CREATE TABLE "job" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  "task_id" INTEGER NOT NULL DEFAULT 0 REFERENCES task (id) ON DELETE CASCADE, "name" TEXT NOT NULL,
  "is_file" INTEGER NOT NULL CHECK ("is_file" IN (0, 1)), "duplication" INTEGER NOT NULL, "update_ts" INTEGER NOT NULL,
  "i_status" INTEGER NOT NULL, "m_status" INTEGER NOT NULL,
  "r_status" INTEGER NOT NULL GENERATED ALWAYS AS (max(i_status, m_status)) VIRTUAL, "size" INTEGER NOT NULL,
  "done" INTEGER NOT NULL DEFAULT 0, "speed" INTEGER NOT NULL DEFAULT 0, "err_msg" TEXT NOT NULL DEFAULT '');
CREATE TABLE "job_reference" ("parent" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE,
  "child" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE, "level" INTEGER NOT NULL);
CREATE INDEX "action" ON task ("action");
CREATE INDEX is_file ON job (is_file);
CREATE INDEX backupStatus ON backup (status, running);
INSERT INTO task (src, dst, type, action, user_id, duplication) VALUES ('/home', '/nas', 0, 0, 1, 0);
INSERT INTO job (task_id, name, is_file, duplication, update_ts, i_status, m_status, size)
  VALUES (1, 'folder', 0, 0, 1700000000, 5, 0, 0), (1, 'file', 1, 0, 1700000001, 15, 8, 42);
INSERT INTO job_reference VALUES (1, 2, 1);
PRAGMA user_version = 2;
)";

// The version 2 columns without running, in table order. Both upgrade tests compare against this
// list, so a table rebuilt with its columns in another order would fail too.
const QStringList backupColumnsV3 {"id", "user_id", "asset_id", "is_live_photo", "dst", "update_ts", "status",
                                   "size", "done", "speed", "err_msg", "progress", "percent"};

// Holds what the upgrade tests share: writing a fixture and turning rows into texts that can be
// compared before and after a migration.
class SchemaMigrationTest : public DatabaseTest {
protected:
    // Writes a raw file in the default journal mode, then closes it.
    void writeFixture(const std::string& sql)
    {
        // The connection is local, so it is closed on return and the file is free for
        // DatabaseFile::open.
        auto connection = openRaw(databasePath());
        exec(connection, sql);
    }

    // Everything in the rows of `table`, one text per row.
    static QStringList rowsOf(SqliteConnection& connection, const std::string& table, const std::string& columns)
    {
        // The fixed order matters because the lists from before and after the migration are
        // compared position by position.
        return textsOf(connection, "SELECT " + columns + " FROM " + table + " ORDER BY rowid");
    }

    // Joins the columns into one text with SQL's || operator. A single NULL would turn the whole
    // text into NULL, which the NOT NULL columns rule out.
    static constexpr const char* userRow = "id || '|' || uniq_nas_sn_uname_create_time || '|' || current || '|' || "
                                           "config || '|' || user_info";
    // Leaves out running, which version 3 no longer has, so that the same expression works on both
    // sides of the migration.
    static constexpr const char* backupRow = "id || '|' || asset_id || '|' || is_live_photo || '|' || update_ts || '|' "
                                             "|| status || '|' || done || '|' || progress || '|' || percent";
};

// The file passes through two steps, 1 to 2 and 2 to 3. Old jobs have no task to belong to and are
// dropped; users, backups and servers have to survive both steps.
TEST_F(SchemaMigrationTest, Version1IsUpgradedWithItsJobsDroppedAndOtherRowsKept)
{
    writeFixture(version1);
    auto before = openRaw(databasePath());
    const QStringList users = rowsOf(before, "user", userRow);
    const QStringList backups = rowsOf(before, "backup", backupRow);
    // Assigning a connection to another file lets go of the one to the fixture, so nothing else
    // has the database open during the migration.
    before = openRaw(pathOf(QStringLiteral("other.sqlite")));

    auto opened = DatabaseFile::open(databasePath());
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    SqliteConnection& connection = opened.value();
    EXPECT_EQ(integerOf(connection, "PRAGMA user_version"), 3);
    EXPECT_EQ(rowsOf(connection, "user", userRow), users);
    EXPECT_EQ(rowsOf(connection, "backup", backupRow), backups);
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM server"), 1);
    // The fixture had two jobs and one reference, so a count of 0 shows that the old tables were
    // replaced and not carried over. The task table is new and starts empty.
    for (const char* empty : {"task", "job", "job_reference"}) {
        EXPECT_EQ(integerOf(connection, std::string("SELECT count(*) FROM ") + empty), 0) << empty;
    }
    EXPECT_EQ(columnNames(connection, "backup"), backupColumnsV3);
    // Thirteen counts the generated r_status; a record writes only the other twelve.
    EXPECT_EQ(columnNames(connection, "job").size(), 13);
    // The whole list is compared, so an old index left behind, such as children or
    // uploadFolderListIndex, would fail the test as surely as a missing one. The indexes that
    // SQLite makes by itself for UNIQUE constraints are not in the list.
    EXPECT_EQ(schemaNames(connection, "index"),
              (QStringList {"serverUpdateTs", "is_file", "action", "iStatus", "job_reference_parent",
                            "job_reference_child", "job_task_id", "job_task_status", "job_task_file_status",
                            "job_task_engine_status"}));
    // SQLite keeps this setting per connection and not in the file, so it has to be on after the
    // migration as well.
    EXPECT_EQ(integerOf(connection, "PRAGMA foreign_keys"), 1);
    EXPECT_TRUE(textsOf(connection, "PRAGMA foreign_key_check").isEmpty());
}

// Only the last step runs here. It takes running out of backup, while the jobs already have their
// current shape and must stay as they are.
TEST_F(SchemaMigrationTest, Version2KeepsEveryJobAndBackupRow)
{
    writeFixture(version2);
    auto before = openRaw(databasePath());
    const QStringList backups = rowsOf(before, "backup", backupRow);
    // r_status is computed, so comparing it also shows that the generated column still works. The
    // file job has statuses 15 and 8 and gives the text 2file15; the folder has 5 and 0 and gives
    // 1folder5.
    const QStringList jobs = rowsOf(before, "job", "id || name || r_status");
    before = openRaw(pathOf(QStringLiteral("other.sqlite")));

    auto opened = DatabaseFile::open(databasePath());
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    SqliteConnection& connection = opened.value();
    EXPECT_EQ(integerOf(connection, "PRAGMA user_version"), 3);
    EXPECT_EQ(rowsOf(connection, "backup", backupRow), backups);
    EXPECT_EQ(rowsOf(connection, "job", "id || name || r_status"), jobs);
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM job_reference"), 1);
    EXPECT_EQ(columnNames(connection, "backup"), backupColumnsV3);
    const QStringList indexes = schemaNames(connection, "index");
    // This index covered running, so it cannot outlive the column.
    EXPECT_FALSE(indexes.contains(QStringLiteral("backupStatus")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("iStatus")));

    // Reads a migrated row through the record class too, which shows that the new table fits what
    // the program expects. The first row is asset-1, with its time in microseconds and status 15.
    auto statement = connection.prepare("SELECT * FROM backup ORDER BY id");
    ASSERT_TRUE(statement.ok() && statement->step().value());
    auto backup = BackupData::map(statement.value());
    ASSERT_TRUE(backup.ok()) << describe(backup.error());
    EXPECT_EQ(backup->updateTs, 1'700'000'000'123'456);
    EXPECT_EQ(backup->status, TaskletStatus::complete);
}

TEST_F(SchemaMigrationTest, ACurrentFileIsOpenedAgainUnchanged)
{
    {
        // The block ends the first connection, so the second open really starts from the file on
        // disk.
        auto first = DatabaseFile::open(databasePath());
        ASSERT_TRUE(first.ok()) << describe(first.error());
        exec(first.value(), "INSERT INTO user (uniq_nas_sn_uname_create_time, current, user_info) VALUES ('k', 1, '{}')");
    }
    auto again = DatabaseFile::open(databasePath());
    ASSERT_TRUE(again.ok()) << describe(again.error());
    // The row is still there, so opening a current file did not create its tables anew.
    EXPECT_EQ(integerOf(again.value(), "SELECT count(*) FROM user"), 1);
    EXPECT_EQ(integerOf(again.value(), "PRAGMA user_version"), 3);
}

// Version 4 is above the 3 that this code knows. The file has to be refused before anything is
// written to it, since a newer program may still need it.
TEST_F(SchemaMigrationTest, ANewerFileIsRefusedAndLeftByteForByte)
{
    writeFixture("CREATE TABLE future (x); INSERT INTO future VALUES (1); PRAGMA user_version = 4;");
    const QByteArray bytes = fileBytes(databasePath());
    // Guards the comparison below: if the file could not be read, two empty arrays would be equal
    // and prove nothing.
    ASSERT_FALSE(bytes.isEmpty());

    auto opened = DatabaseFile::open(databasePath());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, DatabaseError::Kind::newerSchema);
    EXPECT_TRUE(opened.error().message.contains(QStringLiteral("4"))) << describe(opened.error());
    EXPECT_EQ(fileBytes(databasePath()), bytes);
    // Switching to write-ahead logging changes the file's header, so the version has to be checked
    // before the journal mode is set.
    EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral("-wal")));
}

TEST_F(SchemaMigrationTest, AFileThatIsNoDatabaseIsRefusedAndLeftAlone)
{
    const QByteArray bytes(8192, 'z');
    {
        // The inner block closes the file, which writes out its buffer before SQLite opens it.
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    auto opened = DatabaseFile::open(databasePath());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().primaryCode(), 26) << describe(opened.error()); // SQLITE_NOTADB
    EXPECT_EQ(fileBytes(databasePath()), bytes);
}

// One starting version for the failing step, together with what should be left afterwards.
struct FailingStepCase {
    const char* name;
    // Points at one of the fixture strings above, which live as long as the program. The text is
    // read only when the test runs.
    const std::string* fixture;
    bool hasBackupStatusIndex; // only version 2 files have it
};

// The case's name where a test prints its parameter.
void PrintTo(const FailingStepCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// The fixture already derives from GoogleTest's Test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FailingStepTest : public SchemaMigrationTest, public ::testing::WithParamInterface<FailingStepCase> {};

// Index names are unique across a SQLite database, so an iStatus index on the user table is enough
// to stop the step that creates one on another table. Each step has to be atomic for this to work:
// the first stays done, the second disappears completely.
TEST_P(FailingStepTest, AFailingStepLeavesTheLastVersionReached)
{
    // An index that the step to version 3 wants to create already exists.
    writeFixture(*GetParam().fixture + "CREATE INDEX iStatus ON user (current);");

    auto opened = DatabaseFile::open(databasePath());
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().isSqlite()) << describe(opened.error());

    // Looks through a raw connection, because DatabaseFile::open would try the migration again.
    auto connection = openRaw(databasePath());
    // A file of version 1 went through its first step and stays at version 2.
    EXPECT_EQ(integerOf(connection, "PRAGMA user_version"), 2);
    EXPECT_TRUE(columnNames(connection, "job").contains(QStringLiteral("task_id")));
    // Nothing of the failed step stays.
    EXPECT_TRUE(columnNames(connection, "backup").contains(QStringLiteral("running")));
    // A file that came from version 1 never had this index, and the step to version 2 does not add
    // it. A version 2 file has to get it back if the failed step had already dropped it.
    EXPECT_EQ(schemaNames(connection, "index").contains(QStringLiteral("backupStatus")), GetParam().hasBackupStatusIndex);
    // This index belongs to version 3, so finding it here would mean that part of the failed step
    // had stayed.
    EXPECT_FALSE(schemaNames(connection, "index").contains(QStringLiteral("job_task_id")));
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM backup"), 2);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStepTest,
                         ::testing::Values(FailingStepCase {"fromVersion2", &version2, true},
                                           FailingStepCase {"fromVersion1", &version1, false}),
                         [](const ::testing::TestParamInfo<FailingStepCase>& param) {
                             // GoogleTest puts this text into the test's name, so it must be
                             // unique within the suite and made of letters, digits and
                             // underscores.
                             return std::string(param.param.name);
                         });

// Covers both ways to a missing step: opening a file whose version has none, and asking for a step
// directly.
TEST_F(SchemaMigrationTest, AVersionWithoutAStepIsAnUnknownMigration)
{
    // A new SQLite file has version 0, so -1 stands for a value that no step starts from. It is
    // below 3, so the file is not taken for a newer one either.
    writeFixture("CREATE TABLE old (x); PRAGMA user_version = -1;");
    auto opened = DatabaseFile::open(databasePath());
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().kind, DatabaseError::Kind::unknownMigration);
    EXPECT_EQ(opened.error().message, QStringLiteral("Unknown migration from -1"));

    auto connection = openRaw(pathOf(QStringLiteral("other.sqlite")));
    // Version 3 is the current one and has no step onwards. Opening a file would not show this,
    // since a current file needs no migration, so the step is asked for directly.
    auto step = SchemaMigration::migrationSteps(3, connection);
    ASSERT_FALSE(step.ok());
    EXPECT_EQ(step.error().message, QStringLiteral("Unknown migration from 3"));
}

// The database holds user data, so the folders made for it must be closed to the group and to
// others.
TEST_F(SchemaMigrationTest, TheFolderIsCreatedForTheOwnerOnly)
{
    // Two folders are missing here, which shows that the outer one gets the same permissions as
    // the one that holds the file.
    const QString path = pathOf(QStringLiteral("app/brontal/db.sqlite"));
    auto opened = DatabaseFile::open(path);
    ASSERT_TRUE(opened.ok()) << describe(opened.error());
    EXPECT_TRUE(QFileInfo::exists(path));
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& created : {pathOf(QStringLiteral("app")), pathOf(QStringLiteral("app/brontal"))}) {
        const auto permissions = QFileInfo(created).permissions();
        // testFlags wants all three owner bits, while the check below fails on a single bit for
        // the group or others.
        EXPECT_TRUE(permissions.testFlags(ownerOnly)) << created.toStdString();
        EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther))
            << created.toStdString();
    }

    // Only the text of the default path is checked; the file it names is not opened here.
    const QString defaultPath = DatabaseFile::defaultPath();
    EXPECT_TRUE(defaultPath.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_TRUE(defaultPath.endsWith(QStringLiteral("/brontal/db.sqlite")));
}

} // namespace
