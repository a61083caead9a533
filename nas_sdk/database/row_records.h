#pragma once

#include "nas_sdk/database/database_error.h"
#include "nas_sdk/database/row_tie.h"
#include "nas_sdk/database/schema_tables.h"
#include "nas_sdk/database/sql_text.h"
#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <string_view>
#include <tuple>
#include <vector>

class SqliteStatement;

// The row records: one immutable value per whole row of a table, one field per column in
// column order. Each has value equality, a hash over all fields, a text form for logs
// ("JobReferenceData(parent: 4, child: 9, level: 2)", statuses as their code), its column values
// for writing (toColumns, never r_status), and map(), which builds it from a result row.

// One account that signed in on this computer.
struct UserData {
    qint64 id = 0;
    QString uniqNasSnUnameCreateTime; // nas_sn + "*/*" + uname + "*/*" + create_time
    bool current = false;             // the signed-in user
    qint64 config = 0;                // bits Schema::config*
    SdkUserInfo userInfo;

    static constexpr std::string_view typeName = "UserData";
    static constexpr const TableDefinition& table = Schema::user;
    static constexpr auto columns = allColumns(Schema::userColumns);
    ROW_FIELDS(id, uniqNasSnUnameCreateTime, current, config, userInfo)

    static DbResult<UserData> map(const SqliteStatement& row, std::string_view prefix = {});
    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const UserData&) const = default;
};

// One transfer as the user started it.
struct TaskData {
    qint64 id = 0;
    QString src;   // folder holding the root entry
    QString dst;   // destination folder
    QString uname; // device user owning a download's source; may be empty
    JobType type = JobType::normal;
    JobAction action = JobAction::upload;
    qint64 userId = 0;
    DuplicateOperation duplication = DuplicateOperation::override;

    static constexpr std::string_view typeName = "TaskData";
    static constexpr const TableDefinition& table = Schema::task;
    static constexpr auto columns = allColumns(Schema::taskColumns);
    ROW_FIELDS(id, src, dst, uname, type, action, userId, duplication)

    static DbResult<TaskData> map(const SqliteStatement& row, std::string_view prefix = {});
    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const TaskData&) const = default;
};

// One file or folder of a task.
struct JobData {
    qint64 id = 0;
    qint64 taskId = 0;
    QString name;
    bool isFile = false;
    DuplicateOperation duplication = DuplicateOperation::override;
    QDateTime updateTs; // whole seconds, local time
    TaskletStatus iStatus = TaskletStatus::waiting; // the transfer services' state
    TaskletStatus mStatus = TaskletStatus::waiting; // the user's controls and error handling
    TaskletStatus rStatus = TaskletStatus::waiting; // max of the two, computed by SQLite
    qint64 size = 0;
    qint64 done = 0;
    qint64 speed = 0;
    QString errMsg;

    static constexpr std::string_view typeName = "JobData";
    static constexpr const TableDefinition& table = Schema::job;
    static constexpr auto columns = allColumns(Schema::jobColumns);
    ROW_FIELDS(id, taskId, name, isFile, duplication, updateTs, iStatus, mStatus, rStatus, size, done, speed, errMsg)

    static DbResult<JobData> map(const SqliteStatement& row, std::string_view prefix = {});
    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    // Every field equal, updateTs as the same instant in the same time zone.
    bool operator==(const JobData& other) const;
};

// One ancestor-descendant pair of the job tree.
struct JobReferenceData {
    qint64 parent = 0;
    qint64 child = 0;
    qint64 level = 0; // steps from parent down to child

    static constexpr std::string_view typeName = "JobReferenceData";
    static constexpr const TableDefinition& table = Schema::jobReference;
    static constexpr auto columns = allColumns(Schema::jobReferenceColumns);
    ROW_FIELDS(parent, child, level)

    static DbResult<JobReferenceData> map(const SqliteStatement& row, std::string_view prefix = {});
    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const JobReferenceData&) const = default;
};

// One photo library asset taken up by the backup service for a user.
struct BackupData {
    qint64 id = 0;
    qint64 userId = 0;
    QString assetId;
    bool isLivePhoto = false;
    QString dst;
    qint64 updateTs = 0; // microseconds since the epoch
    TaskletStatus status = TaskletStatus::waiting;
    qint64 size = 0;
    qint64 done = 0;
    qint64 speed = 0;
    QString errMsg;
    double progress = 0.0; // 0 to 1; a NaN is never equal
    QString percent;       // the progress in percent with two decimals

    static constexpr std::string_view typeName = "BackupData";
    static constexpr const TableDefinition& table = Schema::backup;
    static constexpr auto columns = allColumns(Schema::backupColumns);
    ROW_FIELDS(id, userId, assetId, isLivePhoto, dst, updateTs, status, size, done, speed, errMsg, progress, percent)

    static DbResult<BackupData> map(const SqliteStatement& row, std::string_view prefix = {});
    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const BackupData&) const = default;
};

// One device address of a user (the table is created but not used).
struct ServerData {
    qint64 userId = 0;
    QString address;
    qint64 priority = 0;
    qint64 updateTs = 0;

    static constexpr std::string_view typeName = "ServerData";
    static constexpr const TableDefinition& table = Schema::server;
    static constexpr auto columns = allColumns(Schema::serverColumns);
    ROW_FIELDS(userId, address, priority, updateTs)

    static DbResult<ServerData> map(const SqliteStatement& row, std::string_view prefix = {});
    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const ServerData&) const = default;
};

std::size_t qHash(const UserData& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const TaskData& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const JobData& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const JobReferenceData& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const BackupData& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const ServerData& row, std::size_t seed = 0) noexcept;
