/*
 * Holds the table and index layouts of schema versions 2 and 3 as compile-time constants. The
 * column arrays and key lists feed the table definitions further down, which Schema2 and Schema3
 * pick by reference for the upgrade steps. The two versions differ in the backup table and its
 * index, so the other shapes serve both. Changing an entry that a step uses changes what later
 * upgrades build, while files already upgraded keep the old layout.
 */
#include "nas_sdk/database/schema_shapes.h"

#include <array>
#include <string_view>

namespace {

// Entries without a type take the default of ColumnDefinition, which has to be INTEGER for SQLite
// to accept AUTOINCREMENT.
constexpr std::array<ColumnDefinition, 5> userV2 {{
    {.name = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "uniq_nas_sn_uname_create_time", .type = SqlType::text},
    {.name = "current", .constraint = R"(CHECK ("current" IN (0, 1)))"},
    {.name = "config", .columnDefault = "0"},
    {.name = "user_info", .type = SqlType::text},
}};

constexpr std::array<ColumnDefinition, 8> taskV2 {{
    {.name = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "src", .type = SqlType::text},
    {.name = "dst", .type = SqlType::text},
    {.name = "uname", .type = SqlType::text, .columnDefault = "''"},
    {.name = "type"},
    {.name = "action"},
    {.name = "user_id", .constraint = "REFERENCES user (id) ON DELETE CASCADE"},
    {.name = "duplication"},
}};

// SQLite computes r_status on reading and stores nothing for it: i_status 2 and m_status 5 give 5.
// It refuses an INSERT or UPDATE that names the column, which the generated flag marks.
constexpr std::array<ColumnDefinition, 13> jobV2 {{
    {.name = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "task_id", .columnDefault = "0", .constraint = "REFERENCES task (id) ON DELETE CASCADE"},
    {.name = "name", .type = SqlType::text},
    {.name = "is_file", .constraint = R"(CHECK ("is_file" IN (0, 1)))"},
    {.name = "duplication"},
    {.name = "update_ts"},
    {.name = "i_status"},
    {.name = "m_status"},
    {.name = "r_status", .constraint = "NOT NULL GENERATED ALWAYS AS (max(i_status, m_status)) VIRTUAL", .generated = true},
    {.name = "size"},
    {.name = "done", .columnDefault = "0"},
    {.name = "speed", .columnDefault = "0"},
    {.name = "err_msg", .type = SqlType::text, .columnDefault = "''"},
}};

// With foreign keys on, deleting a job removes the pairs in which it is parent or child: deleting
// job 9 takes both (4, 9) and (9, 12).
constexpr std::array<ColumnDefinition, 3> jobReferenceV2 {{
    {.name = "parent", .constraint = "REFERENCES job (id) ON DELETE CASCADE"},
    {.name = "child", .constraint = "REFERENCES job (id) ON DELETE CASCADE"},
    {.name = "level"},
}};

constexpr std::array<ColumnDefinition, 14> backupV2 {{
    {.name = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "user_id"},
    {.name = "asset_id", .type = SqlType::text},
    {.name = "is_live_photo", .constraint = R"(CHECK ("is_live_photo" IN (0, 1)))"},
    {.name = "dst", .type = SqlType::text},
    {.name = "update_ts"},
    {.name = "status"},
    {.name = "running"},
    {.name = "size"},
    {.name = "done", .columnDefault = "0"},
    {.name = "speed", .columnDefault = "0"},
    {.name = "err_msg", .type = SqlType::text, .columnDefault = "''"},
    {.name = "progress", .type = SqlType::real, .columnDefault = "0.0"},
    {.name = "percent", .type = SqlType::text, .columnDefault = "'0.00'"},
}};

// The same columns in the same order as backupV2 without running, as the ALTER TABLE in
// migrateFrom2To3 leaves them.
constexpr std::array<ColumnDefinition, 13> backupV3 {{
    {.name = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "user_id"},
    {.name = "asset_id", .type = SqlType::text},
    {.name = "is_live_photo", .constraint = R"(CHECK ("is_live_photo" IN (0, 1)))"},
    {.name = "dst", .type = SqlType::text},
    {.name = "update_ts"},
    {.name = "status"},
    {.name = "size"},
    {.name = "done", .columnDefault = "0"},
    {.name = "speed", .columnDefault = "0"},
    {.name = "err_msg", .type = SqlType::text, .columnDefault = "''"},
    {.name = "progress", .type = SqlType::real, .columnDefault = "0.0"},
    {.name = "percent", .type = SqlType::text, .columnDefault = "'0.00'"},
}};

constexpr std::array<ColumnDefinition, 4> serverV2 {{
    {.name = "user_id"},
    {.name = "address", .type = SqlType::text},
    {.name = "priority"},
    {.name = "update_ts", .columnDefault = "0"},
}};

constexpr std::array<std::string_view, 1> idKey {"id"};
constexpr std::array<std::string_view, 1> userUnique {"uniq_nas_sn_uname_create_time"};
// The pair is unique, not the asset alone: one asset may be stored for users 1 and 2, but not
// twice for user 1.
constexpr std::array<std::string_view, 2> backupUnique {"user_id", "asset_id"};
constexpr std::array<std::string_view, 2> serverKey {"user_id", "address"};

} // namespace

namespace SchemaShapes {

// The extern declarations in the header give these constants external linkage. Without that
// include, constexpr would keep them local to this file and the references in Schema2 and Schema3
// could not be linked.
constexpr TableDefinition shape0 {"user", userV2, idKey, userUnique};
constexpr TableDefinition shape1 {"task", taskV2, idKey, {}};
constexpr TableDefinition shape2 {"job", jobV2, idKey, {}};
constexpr TableDefinition shape3 {"job_reference", jobReferenceV2, {}, {}};
constexpr TableDefinition shape4 {"backup", backupV2, idKey, backupUnique};
constexpr TableDefinition shape5 {"server", serverV2, serverKey, {}};
constexpr TableDefinition shape6 {"backup", backupV3, idKey, backupUnique};

// The name given first must match the one inside the statement, because dropIndex works with the
// name alone.
constexpr IndexDefinition action {"action", R"(CREATE INDEX "action" ON task ("action"))"};
constexpr IndexDefinition isFile {"is_file", "CREATE INDEX is_file ON job (is_file)"};
constexpr IndexDefinition backupStatus {"backupStatus", "CREATE INDEX backupStatus ON backup (status, running)"};
// Indexes the status column of backup, not i_status of job.
constexpr IndexDefinition iStatus {"iStatus", "CREATE INDEX iStatus ON backup (status)"};
constexpr IndexDefinition serverUpdateTs {"serverUpdateTs", "CREATE INDEX serverUpdateTs ON server (update_ts)"};

} // namespace SchemaShapes
