#include "database_test_support.h"

#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/schema_shapes.h"
#include "nas_sdk/database/schema_tables.h"

#include <string>
#include <vector>

namespace {

using database_test::DatabaseTest;
using database_test::describe;
using database_test::exec;
using database_test::integerOf;
using database_test::schemaNames;
using database_test::textsOf;

// The base fixture supplies databasePath(); the connection itself belongs to the test that asks
// for it and closes with it.
class SchemaTest : public DatabaseTest {
protected:
    // Moves the connection out of the result, so the caller owns it. GoogleTest evaluates the text
    // after << only when the check fails, so error() is not asked of a successful open.
    SqliteConnection openDatabase()
    {
        auto opened = DatabaseFile::open(databasePath());
        EXPECT_TRUE(opened.ok()) << describe(opened.error());
        return std::move(opened).value();
    }
};

// The statements as SQLite keeps them in sqlite_master ("IF NOT EXISTS" and ";" dropped).
const std::vector<std::pair<const char*, const char*>> expectedSql {
    {"user", R"(CREATE TABLE "user" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
             R"("uniq_nas_sn_uname_create_time" TEXT NOT NULL, "current" INTEGER NOT NULL CHECK ("current" IN (0, 1)), )"
             R"("config" INTEGER NOT NULL DEFAULT 0, "user_info" TEXT NOT NULL, UNIQUE ("uniq_nas_sn_uname_create_time")))"},
    {"task", R"(CREATE TABLE "task" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "src" TEXT NOT NULL, )"
             R"("dst" TEXT NOT NULL, "uname" TEXT NOT NULL DEFAULT '', "type" INTEGER NOT NULL, "action" INTEGER NOT NULL, )"
             R"("user_id" INTEGER NOT NULL REFERENCES user (id) ON DELETE CASCADE, "duplication" INTEGER NOT NULL))"},
    {"job", R"(CREATE TABLE "job" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
            R"("task_id" INTEGER NOT NULL DEFAULT 0 REFERENCES task (id) ON DELETE CASCADE, "name" TEXT NOT NULL, )"
            R"("is_file" INTEGER NOT NULL CHECK ("is_file" IN (0, 1)), "duplication" INTEGER NOT NULL, )"
            R"("update_ts" INTEGER NOT NULL, "i_status" INTEGER NOT NULL, "m_status" INTEGER NOT NULL, )"
            R"("r_status" INTEGER NOT NULL GENERATED ALWAYS AS (max(i_status, m_status)) VIRTUAL, )"
            R"("size" INTEGER NOT NULL, "done" INTEGER NOT NULL DEFAULT 0, "speed" INTEGER NOT NULL DEFAULT 0, )"
            R"("err_msg" TEXT NOT NULL DEFAULT ''))"},
    {"job_reference", R"(CREATE TABLE "job_reference" ("parent" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE, )"
                      R"("child" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE, "level" INTEGER NOT NULL))"},
    {"backup", R"(CREATE TABLE "backup" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NOT NULL, )"
               R"("asset_id" TEXT NOT NULL, "is_live_photo" INTEGER NOT NULL CHECK ("is_live_photo" IN (0, 1)), )"
               R"("dst" TEXT NOT NULL, "update_ts" INTEGER NOT NULL, "status" INTEGER NOT NULL, "size" INTEGER NOT NULL, )"
               R"("done" INTEGER NOT NULL DEFAULT 0, "speed" INTEGER NOT NULL DEFAULT 0, "err_msg" TEXT NOT NULL DEFAULT '', )"
               R"("progress" REAL NOT NULL DEFAULT 0.0, "percent" TEXT NOT NULL DEFAULT '0.00', )"
               R"(UNIQUE ("user_id", "asset_id")))"},
    {"server", R"(CREATE TABLE "server" ("user_id" INTEGER NOT NULL, "address" TEXT NOT NULL, )"
               R"("priority" INTEGER NOT NULL, "update_ts" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("user_id", "address")))"},
    {"action", R"(CREATE INDEX "action" ON task ("action"))"},
    {"is_file", "CREATE INDEX is_file ON job (is_file)"},
    {"iStatus", "CREATE INDEX iStatus ON backup (status)"},
    {"serverUpdateTs", "CREATE INDEX serverUpdateTs ON server (update_ts)"},
    {"job_reference_parent", "CREATE INDEX job_reference_parent ON job_reference (parent)"},
    {"job_reference_child", "CREATE INDEX job_reference_child ON job_reference (child)"},
    {"job_task_id", "CREATE INDEX job_task_id ON job (task_id)"},
    {"job_task_status", "CREATE INDEX job_task_status ON job (task_id, r_status)"},
    {"job_task_file_status", "CREATE INDEX job_task_file_status ON job (task_id, is_file, r_status)"},
    {"job_task_engine_status", "CREATE INDEX job_task_engine_status ON job (task_id, i_status)"},
};

// The lists are compared in order. They hold neither sqlite_sequence, which AUTOINCREMENT creates,
// nor the automatic indexes SQLite adds for UNIQUE and composite PRIMARY KEY, so schemaNames()
// must leave such internal names out.
TEST_F(SchemaTest, NewFileGetsTheCurrentSchemaInOrder)
{
    auto connection = openDatabase();
    EXPECT_EQ(schemaNames(connection, "table"),
              (QStringList {"user", "task", "job", "job_reference", "backup", "server"}));
    EXPECT_EQ(schemaNames(connection, "index"),
              (QStringList {"action", "is_file", "iStatus", "serverUpdateTs", "job_reference_parent",
                            "job_reference_child", "job_task_id", "job_task_status", "job_task_file_status",
                            "job_task_engine_status"}));
    // SQLite gives a new file user_version 0, so the 3 has to be written while opening.
    EXPECT_EQ(integerOf(connection, "PRAGMA user_version"), 3);
    // This setting belongs to the connection and is not stored in the file, so opening has to
    // switch it on. The 787 refusals and the cascading deletes below depend on it.
    EXPECT_EQ(integerOf(connection, "PRAGMA foreign_keys"), 1);
    EXPECT_EQ(textsOf(connection, "PRAGMA journal_mode"), QStringList {QStringLiteral("wal")});
    // SQLite keeps the text of a CREATE statement, so this comparison also covers quoting, spacing
    // and column order: "action" is quoted in its index while is_file is not, and tidying either
    // one would fail here.
    for (const auto& [name, sql] : expectedSql) {
        SCOPED_TRACE(name);
        // The one-element list also demands that exactly one schema object has the name. Pasting
        // the name between quotes works because the names above contain no quote themselves.
        EXPECT_EQ(textsOf(connection, std::string("SELECT sql FROM sqlite_master WHERE name = '") + name + "'"),
                  QStringList {QString::fromUtf8(sql)});
    }
}

// Compares the CREATE TABLE text that both sides generate, so a difference in the definitions that
// does not reach the SQL goes unnoticed.
TEST_F(SchemaTest, TheFrozenVersion3ShapesMatchTheCurrentTables)
{
    const Schema3 shapes;
    // Holds pointers, not copies: those of the first column point into the local shapes, which
    // must outlive this vector.
    const std::vector<std::pair<const TableDefinition*, const TableDefinition*>> pairs {
        {&shapes.user, &Schema::user},     {&shapes.task, &Schema::task},     {&shapes.job, &Schema::job},
        {&shapes.jobReference, &Schema::jobReference}, {&shapes.backup, &Schema::backup}, {&shapes.server, &Schema::server},
    };
    for (const auto& [shape, table] : pairs) {
        EXPECT_EQ(createTableStatement(*shape), createTableStatement(*table));
    }
    // An index carries its statement ready made, so it is compared directly and not through
    // createTableStatement().
    EXPECT_EQ(shapes.iStatus.createStatement, Schema::iStatus.createStatement);
}

struct RefusalCase {
    // Becomes the suffix of the test's name as well, so it must be unique among the cases and hold
    // only letters, digits and underscores.
    const char* name;
    const char* sql;
    // Extended code, built as kind * 256 + primary code: 275 = 1 * 256 + 19 for CHECK, 787 = 3 *
    // 256 + 19 for a foreign key, 1299 = 5 * 256 + 19 for NOT NULL, 2067 = 8 * 256 + 19 for
    // UNIQUE.
    int code;
};

// The case's name where a test prints its parameter.
void PrintTo(const RefusalCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// SchemaTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class SchemaRefusalTest : public SchemaTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SchemaRefusalTest, SqliteRefusesWithTheExtendedCode)
{
    auto connection = openDatabase();
    // Seeds valid rows so that a case breaks one rule only. The backup row is needed by the UPDATE
    // case too: an UPDATE that matches no row checks nothing and succeeds.
    exec(connection, R"(
        INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'key', 1, '{}');
        INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (1, '/a', '/b', 0, 0, 1, 0);
        INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size)
            VALUES (1, 1, 'f', 1, 0, 0, 0, 0, 1);
        INSERT INTO backup (user_id, asset_id, is_live_photo, dst, update_ts, status, size) VALUES (1, 'a', 0, '/d', 0, 0, 1);
    )");
    auto refused = connection.run(GetParam().sql);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, GetParam().code) << describe(refused.error());
    // The cases share primary code 19, SQLITE_CONSTRAINT, which is the low byte of the extended
    // code: 787 & 255 = 19.
    EXPECT_EQ(refused.error().primaryCode(), 19);
}

// The cases rely on the seeded ids: user 1, task 1 and job 1 exist, while 9 does not.
// jobWithDefaultTaskId leaves task_id out, gets the default 0, and fails because no task has id 0.
// missingValue leaves out action, which is NOT NULL without a default.
INSTANTIATE_TEST_SUITE_P(
    Constraints, SchemaRefusalTest,
    ::testing::Values(
        RefusalCase {"currentCheck",
                     "INSERT INTO user (uniq_nas_sn_uname_create_time, current, user_info) VALUES ('other', 2, '{}')", 275},
        RefusalCase {"isFileCheck",
                     "INSERT INTO job (task_id, name, is_file, duplication, update_ts, i_status, m_status, size) "
                     "VALUES (1, 'f', 2, 0, 0, 0, 0, 1)",
                     275},
        RefusalCase {"isLivePhotoCheck", "UPDATE backup SET is_live_photo = -1", 275},
        RefusalCase {"taskWithoutUser",
                     "INSERT INTO task (src, dst, type, action, user_id, duplication) VALUES ('/a', '/b', 0, 0, 9, 0)", 787},
        RefusalCase {"jobWithDefaultTaskId",
                     "INSERT INTO job (name, is_file, duplication, update_ts, i_status, m_status, size) "
                     "VALUES ('f', 1, 0, 0, 0, 0, 1)",
                     787},
        RefusalCase {"referenceToMissingJob", "INSERT INTO job_reference (parent, child, level) VALUES (1, 9, 1)", 787},
        RefusalCase {"secondUserWithTheKey",
                     "INSERT INTO user (uniq_nas_sn_uname_create_time, current, user_info) VALUES ('key', 0, '{}')", 2067},
        RefusalCase {"secondBackupOfTheAsset",
                     "INSERT INTO backup (user_id, asset_id, is_live_photo, dst, update_ts, status, size) "
                     "VALUES (1, 'a', 1, '/e', 0, 0, 2)",
                     2067},
        RefusalCase {"missingValue", "INSERT INTO task (src, dst, type, user_id, duplication) VALUES ('/a', '/b', 0, 1, 0)",
                     1299}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

// Task 1 holds jobs 1, 2 and 3, linked as 1>2, 2>3 and, at level 2, 1>3; task 2 holds job 4 as the
// control that must survive.
TEST_F(SchemaTest, DeletesCascadeDownTheJobTree)
{
    auto connection = openDatabase();
    exec(connection, R"(
        INSERT INTO user (id, uniq_nas_sn_uname_create_time, current, user_info) VALUES (1, 'key', 1, '{}');
        INSERT INTO task (id, src, dst, type, action, user_id, duplication) VALUES (1, '/a', '/b', 0, 0, 1, 0),
                                                                                    (2, '/c', '/d', 0, 1, 1, 0);
        INSERT INTO job (id, task_id, name, is_file, duplication, update_ts, i_status, m_status, size)
            VALUES (1, 1, 'root', 0, 0, 0, 0, 0, 0), (2, 1, 'sub', 0, 0, 0, 0, 0, 0), (3, 1, 'file', 1, 0, 0, 0, 0, 5),
                   (4, 2, 'other', 1, 0, 0, 0, 0, 5);
        INSERT INTO job_reference (parent, child, level) VALUES (1, 2, 1), (1, 3, 2), (2, 3, 1);
    )");
    // Job 2 is the child in 1>2 and the parent in 2>3, so both rows go, one through each foreign
    // key. The row 1>3 names neither end as 2 and stays, and job 3 stays with it, as the cascade
    // runs from job to job_reference and not back.
    exec(connection, "DELETE FROM job WHERE id = 2");
    EXPECT_EQ(textsOf(connection, "SELECT parent || '>' || child FROM job_reference"), QStringList {QStringLiteral("1>3")});
    // Cascades in two steps: the task takes jobs 1 and 3 with it, and their removal takes the last
    // reference, 1>3.
    exec(connection, "DELETE FROM task WHERE id = 1");
    EXPECT_EQ(textsOf(connection, "SELECT name FROM job"), QStringList {QStringLiteral("other")});
    EXPECT_EQ(integerOf(connection, "SELECT count(*) FROM job_reference"), 0);
}

} // namespace
