#pragma once

#include "nas_sdk/database/table_definition.h"

#include <QtGlobal>

#include <array>
#include <string_view>

// The current schema (version 3) of the local database: six tables and four indexes, plus the
// lookup indexes that every opening adds without changing the version. The upgrade steps from
// older versions keep frozen copies of their own (schema_shapes.h).
namespace Schema {

inline constexpr int schemaVersion = 3;

// `user`: one row per account that signed in on this computer; `current` marks the signed-in one.
inline constexpr std::array<ColumnDefinition, 5> userColumns {{
    {.name = "id", .field = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "uniq_nas_sn_uname_create_time", .field = "uniqNasSnUnameCreateTime", .type = SqlType::text,
     .requiredOnInsert = true},
    {.name = "current", .field = "current", .requiredOnInsert = true, .constraint = R"(CHECK ("current" IN (0, 1)))"},
    {.name = "config", .field = "config", .columnDefault = "0"},
    {.name = "user_info", .field = "userInfo", .type = SqlType::text, .requiredOnInsert = true, .converted = true},
}};

// Bits of user.config.
inline constexpr qint64 configBackupOn = 1;
inline constexpr qint64 configBackupOnMobileData = 2;
inline constexpr qint64 configCaptchaLogin = 4;

// `task`: one transfer as the user started it.
inline constexpr std::array<ColumnDefinition, 8> taskColumns {{
    {.name = "id", .field = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "src", .field = "src", .type = SqlType::text, .requiredOnInsert = true},
    {.name = "dst", .field = "dst", .type = SqlType::text, .requiredOnInsert = true},
    {.name = "uname", .field = "uname", .type = SqlType::text, .columnDefault = "''"},
    {.name = "type", .field = "type", .requiredOnInsert = true, .converted = true},
    {.name = "action", .field = "action", .requiredOnInsert = true, .converted = true},
    {.name = "user_id", .field = "userId", .requiredOnInsert = true,
     .constraint = "REFERENCES user (id) ON DELETE CASCADE"},
    {.name = "duplication", .field = "duplication", .converted = true},
}};

// `job`: one file or folder of a task; r_status is computed by SQLite and never written.
inline constexpr std::array<ColumnDefinition, 13> jobColumns {{
    {.name = "id", .field = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "task_id", .field = "taskId", .columnDefault = "0", .constraint = "REFERENCES task (id) ON DELETE CASCADE"},
    {.name = "name", .field = "name", .type = SqlType::text, .requiredOnInsert = true},
    {.name = "is_file", .field = "isFile", .requiredOnInsert = true, .constraint = R"(CHECK ("is_file" IN (0, 1)))"},
    {.name = "duplication", .field = "duplication", .converted = true},
    {.name = "update_ts", .field = "updateTs", .converted = true},
    {.name = "i_status", .field = "iStatus", .converted = true},
    {.name = "m_status", .field = "mStatus", .converted = true},
    {.name = "r_status", .field = "rStatus", .constraint = "NOT NULL GENERATED ALWAYS AS (max(i_status, m_status)) VIRTUAL",
     .generated = true, .converted = true},
    {.name = "size", .field = "size", .requiredOnInsert = true},
    {.name = "done", .field = "done", .columnDefault = "0"},
    {.name = "speed", .field = "speed", .columnDefault = "0"},
    {.name = "err_msg", .field = "errMsg", .type = SqlType::text, .columnDefault = "''"},
}};

// `job_reference`: every ancestor-descendant pair of the job tree, with the steps between them.
inline constexpr std::array<ColumnDefinition, 3> jobReferenceColumns {{
    {.name = "parent", .field = "parent", .requiredOnInsert = true, .constraint = "REFERENCES job (id) ON DELETE CASCADE"},
    {.name = "child", .field = "child", .requiredOnInsert = true, .constraint = "REFERENCES job (id) ON DELETE CASCADE"},
    {.name = "level", .field = "level", .requiredOnInsert = true},
}};

// The implicit row id of job_reference, which its partial row may carry.
inline constexpr ColumnDefinition rowidColumn {.name = "rowid", .field = "rowid"};

// `backup`: one row per photo library asset taken up for a user.
inline constexpr std::array<ColumnDefinition, 13> backupColumns {{
    {.name = "id", .field = "id", .constraint = "PRIMARY KEY AUTOINCREMENT"},
    {.name = "user_id", .field = "userId", .requiredOnInsert = true},
    {.name = "asset_id", .field = "assetId", .type = SqlType::text, .requiredOnInsert = true},
    {.name = "is_live_photo", .field = "isLivePhoto", .requiredOnInsert = true,
     .constraint = R"(CHECK ("is_live_photo" IN (0, 1)))"},
    {.name = "dst", .field = "dst", .type = SqlType::text, .requiredOnInsert = true},
    {.name = "update_ts", .field = "updateTs"},
    {.name = "status", .field = "status", .converted = true},
    {.name = "size", .field = "size", .requiredOnInsert = true},
    {.name = "done", .field = "done", .columnDefault = "0"},
    {.name = "speed", .field = "speed", .columnDefault = "0"},
    {.name = "err_msg", .field = "errMsg", .type = SqlType::text, .columnDefault = "''"},
    {.name = "progress", .field = "progress", .type = SqlType::real, .columnDefault = "0.0"},
    {.name = "percent", .field = "percent", .type = SqlType::text, .columnDefault = "'0.00'"},
}};

// `server`: device addresses per user; created with the file, not used by this program.
inline constexpr std::array<ColumnDefinition, 4> serverColumns {{
    {.name = "user_id", .field = "userId", .requiredOnInsert = true},
    {.name = "address", .field = "address", .type = SqlType::text, .requiredOnInsert = true},
    {.name = "priority", .field = "priority", .requiredOnInsert = true},
    {.name = "update_ts", .field = "updateTs", .columnDefault = "0"},
}};

inline constexpr std::array<std::string_view, 1> idKey {"id"};
inline constexpr std::array<std::string_view, 1> userUniqueKey {"uniq_nas_sn_uname_create_time"};
inline constexpr std::array<std::string_view, 2> backupUniqueKey {"user_id", "asset_id"};
inline constexpr std::array<std::string_view, 2> serverPrimaryKey {"user_id", "address"};

inline constexpr TableDefinition user {"user", userColumns, idKey, userUniqueKey};
inline constexpr TableDefinition task {"task", taskColumns, idKey, {}};
inline constexpr TableDefinition job {"job", jobColumns, idKey, {}};
inline constexpr TableDefinition jobReference {"job_reference", jobReferenceColumns, {}, {}};
inline constexpr TableDefinition backup {"backup", backupColumns, idKey, backupUniqueKey};
inline constexpr TableDefinition server {"server", serverColumns, serverPrimaryKey, {}};

inline constexpr IndexDefinition action {"action", R"(CREATE INDEX "action" ON task ("action"))"};
inline constexpr IndexDefinition isFile {"is_file", "CREATE INDEX is_file ON job (is_file)"};
inline constexpr IndexDefinition iStatus {"iStatus", "CREATE INDEX iStatus ON backup (status)"};
inline constexpr IndexDefinition serverUpdateTs {"serverUpdateTs", "CREATE INDEX serverUpdateTs ON server (update_ts)"};

// What a new file gets, in this order: tables before the tables that refer to them, then indexes.
inline constexpr std::array<SchemaEntity, 10> allSchemaEntities {
    &user, &task, &job, &jobReference, &backup, &server, &action, &isFile, &iStatus, &serverUpdateTs,
};

// Lookup indexes for the job tree's joins and the cascades of deleted jobs and tasks. They are
// not part of a schema version: every opening adds them when missing.
// job_task_status serves the per-task status lookups (lowest status, unfinished count) from the
// index instead of every job row; SQLite indexes the generated r_status.
// job_task_file_status serves the transfer services' search for the next job of a direction,
// kind and status, task by task; job_task_engine_status their reset of the jobs taken up, which
// so passes over finished jobs without reading them.
inline constexpr std::array<IndexDefinition, 6> lookupIndexes {{
    {"job_reference_parent", "CREATE INDEX IF NOT EXISTS job_reference_parent ON job_reference (parent)"},
    {"job_reference_child", "CREATE INDEX IF NOT EXISTS job_reference_child ON job_reference (child)"},
    {"job_task_id", "CREATE INDEX IF NOT EXISTS job_task_id ON job (task_id)"},
    {"job_task_status", "CREATE INDEX IF NOT EXISTS job_task_status ON job (task_id, r_status)"},
    {"job_task_file_status", "CREATE INDEX IF NOT EXISTS job_task_file_status ON job (task_id, is_file, r_status)"},
    {"job_task_engine_status", "CREATE INDEX IF NOT EXISTS job_task_engine_status ON job (task_id, i_status)"},
}};

// Lookup indexes of earlier versions that nothing reads any more; every opening drops them.
inline constexpr std::array<const char*, 1> retiredLookupIndexes {"job_file_status"};

} // namespace Schema
