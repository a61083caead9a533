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

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

class Clock;

// The partial rows: the fields of a table's record (never r_status), each absent or present.
// Every insert and update is written from one: an update changes exactly the present fields.
// No column of the schema holds NULL, so std::optional is all a field needs.
//
// toColumns() gives the present fields in column order; toString() prints each field as its
// value or "absent"; insert() takes the fields an insert requires, and the caller sets any other
// it wants to give. applyClientDefaults() fills, for an insert, the absent columns whose default
// the client computes (updates never get them).

struct UserCompanion {
    std::optional<qint64> id;
    std::optional<QString> uniqNasSnUnameCreateTime;
    std::optional<bool> current;
    std::optional<qint64> config;
    std::optional<SdkUserInfo> userInfo;

    static UserCompanion insert(QString uniqNasSnUnameCreateTime, bool current, SdkUserInfo userInfo);

    static constexpr std::string_view typeName = "UserCompanion";
    static constexpr const TableDefinition& table = Schema::user;
    static constexpr auto columns = writableColumns<5>(Schema::userColumns);
    ROW_FIELDS(id, uniqNasSnUnameCreateTime, current, config, userInfo)

    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const UserCompanion&) const = default;
};

struct TaskCompanion {
    std::optional<qint64> id;
    std::optional<QString> src;
    std::optional<QString> dst;
    std::optional<QString> uname;
    std::optional<JobType> type;
    std::optional<JobAction> action;
    std::optional<qint64> userId;
    std::optional<DuplicateOperation> duplication;

    static TaskCompanion insert(QString src, QString dst, JobType type, JobAction action, qint64 userId);

    static constexpr std::string_view typeName = "TaskCompanion";
    static constexpr const TableDefinition& table = Schema::task;
    static constexpr auto columns = writableColumns<8>(Schema::taskColumns);
    ROW_FIELDS(id, src, dst, uname, type, action, userId, duplication)

    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const TaskCompanion&) const = default;
};

struct JobCompanion {
    std::optional<qint64> id;
    std::optional<qint64> taskId;
    std::optional<QString> name;
    std::optional<bool> isFile;
    std::optional<DuplicateOperation> duplication;
    std::optional<QDateTime> updateTs;
    std::optional<TaskletStatus> iStatus;
    std::optional<TaskletStatus> mStatus;
    std::optional<qint64> size;
    std::optional<qint64> done;
    std::optional<qint64> speed;
    std::optional<QString> errMsg;

    static JobCompanion insert(QString name, bool isFile, qint64 size);

    static constexpr std::string_view typeName = "JobCompanion";
    static constexpr const TableDefinition& table = Schema::job;
    static constexpr auto columns = writableColumns<12>(Schema::jobColumns);
    ROW_FIELDS(id, taskId, name, isFile, duplication, updateTs, iStatus, mStatus, size, done, speed, errMsg)

    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const JobCompanion&) const = default;
};

struct JobReferenceCompanion {
    std::optional<qint64> parent;
    std::optional<qint64> child;
    std::optional<qint64> level;
    std::optional<qint64> rowid; // SQLite's implicit row id, the table having no key

    static JobReferenceCompanion insert(qint64 parent, qint64 child, qint64 level);

    static constexpr std::string_view typeName = "JobReferenceCompanion";
    static constexpr const TableDefinition& table = Schema::jobReference;
    static constexpr std::array<const ColumnDefinition*, 4> columns {
        &Schema::jobReferenceColumns[0], &Schema::jobReferenceColumns[1], &Schema::jobReferenceColumns[2],
        &Schema::rowidColumn};
    ROW_FIELDS(parent, child, level, rowid)

    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const JobReferenceCompanion&) const = default;
};

struct BackupCompanion {
    std::optional<qint64> id;
    std::optional<qint64> userId;
    std::optional<QString> assetId;
    std::optional<bool> isLivePhoto;
    std::optional<QString> dst;
    std::optional<qint64> updateTs;
    std::optional<TaskletStatus> status;
    std::optional<qint64> size;
    std::optional<qint64> done;
    std::optional<qint64> speed;
    std::optional<QString> errMsg;
    std::optional<double> progress;
    std::optional<QString> percent;

    static BackupCompanion insert(qint64 userId, QString assetId, bool isLivePhoto, QString dst, qint64 size);

    static constexpr std::string_view typeName = "BackupCompanion";
    static constexpr const TableDefinition& table = Schema::backup;
    static constexpr auto columns = writableColumns<13>(Schema::backupColumns);
    ROW_FIELDS(id, userId, assetId, isLivePhoto, dst, updateTs, status, size, done, speed, errMsg, progress, percent)

    std::vector<ColumnValue> toColumns() const;
    QString toString() const;
    bool operator==(const BackupCompanion&) const = default;
};

// The client defaults of an insert, computed now from `clock`: task and job duplication 0
// (override); job update_ts the current local time; job i_status, m_status and backup status 0
// (waiting); backup update_ts the current time in microseconds. Present fields stay as they are.
void applyClientDefaults(UserCompanion& row, const Clock& clock);
void applyClientDefaults(TaskCompanion& row, const Clock& clock);
void applyClientDefaults(JobCompanion& row, const Clock& clock);
void applyClientDefaults(JobReferenceCompanion& row, const Clock& clock);
void applyClientDefaults(BackupCompanion& row, const Clock& clock);

// The verification before a write (see RowFields::validateIntegrity): an insert lacking a
// required field fails with Kind::invalidData naming the field; an update always passes.
DbResult<void> validateIntegrity(const UserCompanion& row, bool isInserting);
DbResult<void> validateIntegrity(const TaskCompanion& row, bool isInserting);
DbResult<void> validateIntegrity(const JobCompanion& row, bool isInserting);
DbResult<void> validateIntegrity(const JobReferenceCompanion& row, bool isInserting);
DbResult<void> validateIntegrity(const BackupCompanion& row, bool isInserting);

std::size_t qHash(const UserCompanion& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const TaskCompanion& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const JobCompanion& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const JobReferenceCompanion& row, std::size_t seed = 0) noexcept;
std::size_t qHash(const BackupCompanion& row, std::size_t seed = 0) noexcept;
