/*
 * Builds partial rows for inserts, fills the defaults the client computes, and hands column lists,
 * text, checks and hashes to the RowFields templates. An insert starts from insert(), takes any
 * further fields from the caller, then gets its defaults, and only then is turned into columns,
 * since toColumns() leaves out whatever is still absent. An update must skip the defaults: they
 * would become present fields and overwrite stored values such as a status.
 */
#include "nas_sdk/database/row_companions.h"

#include "nas_sdk/database/row_fields.h"
#include "nas_sdk/util/clock.h"

UserCompanion UserCompanion::insert(QString uniqNasSnUnameCreateTime, bool current, SdkUserInfo userInfo)
{
    UserCompanion row;
    row.uniqNasSnUnameCreateTime = std::move(uniqNasSnUnameCreateTime);
    row.current = current;
    row.userInfo = std::move(userInfo);
    return row;
}

// uname and duplication stay absent; applyClientDefaults() later fills duplication but not uname.
TaskCompanion TaskCompanion::insert(QString src, QString dst, JobType type, JobAction action, qint64 userId)
{
    TaskCompanion row;
    row.src = std::move(src);
    row.dst = std::move(dst);
    row.type = type;
    row.action = action;
    row.userId = userId;
    return row;
}

// taskId is not a parameter and no default supplies it, so the caller sets it on the returned row
// once the task's id is known.
JobCompanion JobCompanion::insert(QString name, bool isFile, qint64 size)
{
    JobCompanion row;
    row.name = std::move(name);
    row.isFile = isFile;
    row.size = size;
    return row;
}

// rowid stays absent, which leaves SQLite to assign it.
JobReferenceCompanion JobReferenceCompanion::insert(qint64 parent, qint64 child, qint64 level)
{
    JobReferenceCompanion row;
    row.parent = parent;
    row.child = child;
    row.level = level;
    return row;
}

BackupCompanion BackupCompanion::insert(qint64 userId, QString assetId, bool isLivePhoto, QString dst, qint64 size)
{
    BackupCompanion row;
    row.userId = userId;
    row.assetId = std::move(assetId);
    row.isLivePhoto = isLivePhoto;
    row.dst = std::move(dst);
    row.size = size;
    return row;
}

// Nothing to compute for this table; the overload lets the same call compile for every companion
// type.
void applyClientDefaults(UserCompanion& /*row*/, const Clock& /*clock*/)
{
}

void applyClientDefaults(TaskCompanion& row, const Clock& /*clock*/)
{
    if (!row.duplication) {
        row.duplication = DuplicateOperation::override;
    }
}

void applyClientDefaults(JobCompanion& row, const Clock& clock)
{
    if (!row.duplication) {
        row.duplication = DuplicateOperation::override;
    }
    // The time is taken at this call, not at the write. A row that is kept and passed in again is
    // already filled and keeps its first time.
    if (!row.updateTs) {
        row.updateTs = clock.now();
    }
    // The two statuses are filled independently: a caller that sets only iStatus still gets
    // waiting for mStatus.
    if (!row.iStatus) {
        row.iStatus = TaskletStatus::waiting;
    }
    if (!row.mStatus) {
        row.mStatus = TaskletStatus::waiting;
    }
}

void applyClientDefaults(JobReferenceCompanion& /*row*/, const Clock& /*clock*/)
{
}

void applyClientDefaults(BackupCompanion& row, const Clock& clock)
{
    // A clock reading of 1500 ms is stored as 1500000. The job table's updateTs is a QDateTime
    // instead, so the two cannot be compared directly.
    if (!row.updateTs) {
        // The clock counts milliseconds; the column keeps microseconds.
        row.updateTs = clock.nowMs() * 1000;
    }
    if (!row.status) {
        row.status = TaskletStatus::waiting;
    }
}

// A row with no field present gives an empty list, which leaves an UPDATE nothing to set.
std::vector<ColumnValue> UserCompanion::toColumns() const
{
    return RowFields::columns(*this);
}

QString UserCompanion::toString() const
{
    return RowFields::text(*this);
}

// Missing fields are collected before the error is made, so one message names them all.
DbResult<void> validateIntegrity(const UserCompanion& row, bool isInserting)
{
    return RowFields::validateIntegrity(row, isInserting);
}

std::size_t qHash(const UserCompanion& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

std::vector<ColumnValue> TaskCompanion::toColumns() const
{
    return RowFields::columns(*this);
}

QString TaskCompanion::toString() const
{
    return RowFields::text(*this);
}

DbResult<void> validateIntegrity(const TaskCompanion& row, bool isInserting)
{
    return RowFields::validateIntegrity(row, isInserting);
}

// The seed runs through the fields in order, so the same text in src and in dst normally hashes
// differently.
std::size_t qHash(const TaskCompanion& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

std::vector<ColumnValue> JobCompanion::toColumns() const
{
    return RowFields::columns(*this);
}

QString JobCompanion::toString() const
{
    return RowFields::text(*this);
}

DbResult<void> validateIntegrity(const JobCompanion& row, bool isInserting)
{
    return RowFields::validateIntegrity(row, isInserting);
}

std::size_t qHash(const JobCompanion& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

std::vector<ColumnValue> JobReferenceCompanion::toColumns() const
{
    return RowFields::columns(*this);
}

QString JobReferenceCompanion::toString() const
{
    return RowFields::text(*this);
}

DbResult<void> validateIntegrity(const JobReferenceCompanion& row, bool isInserting)
{
    return RowFields::validateIntegrity(row, isInserting);
}

std::size_t qHash(const JobReferenceCompanion& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

// With only done and speed present, just those two columns are listed and the stored status stays
// untouched by an update.
std::vector<ColumnValue> BackupCompanion::toColumns() const
{
    return RowFields::columns(*this);
}

QString BackupCompanion::toString() const
{
    return RowFields::text(*this);
}

DbResult<void> validateIntegrity(const BackupCompanion& row, bool isInserting)
{
    return RowFields::validateIntegrity(row, isInserting);
}

std::size_t qHash(const BackupCompanion& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}
