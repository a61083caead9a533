/*
 * Reads complete table rows into records and turns records back into column values, text and
 * hashes, all through the RowFields templates. The record types differ in their field lists, not
 * in their logic, except that JobData compares its time more strictly. Only map() can report a
 * failure, and it then returns no partly filled record.
 */
#include "nas_sdk/database/row_records.h"

#include "nas_sdk/database/row_fields.h"

// QDateTime's own equality compares the instant alone: 12:00 UTC equals 14:00 at +02:00. The extra
// checks keep such rows apart, and also tell local time from a fixed offset of the same size.
bool JobData::operator==(const JobData& other) const
{
    return tie() == other.tie() && updateTs.timeSpec() == other.updateTs.timeSpec()
        && updateTs.offsetFromUtc() == other.updateTs.offsetFromUtc();
}

DbResult<UserData> UserData::map(const SqliteStatement& row, std::string_view prefix)
{
    return RowFields::map<UserData>(row, prefix);
}

std::vector<ColumnValue> UserData::toColumns() const
{
    return RowFields::columns(*this);
}

QString UserData::toString() const
{
    return RowFields::text(*this);
}

std::size_t qHash(const UserData& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

DbResult<TaskData> TaskData::map(const SqliteStatement& row, std::string_view prefix)
{
    return RowFields::map<TaskData>(row, prefix);
}

// Unlike a partial row, a record lists its id and unchanged fields too, so writing it back
// overwrites them all.
std::vector<ColumnValue> TaskData::toColumns() const
{
    return RowFields::columns(*this);
}

QString TaskData::toString() const
{
    return RowFields::text(*this);
}

std::size_t qHash(const TaskData& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

// A join of job and task yields two id columns; with the prefix "j" this reads "j.id", so the
// select must name its columns that way.
DbResult<JobData> JobData::map(const SqliteStatement& row, std::string_view prefix)
{
    return RowFields::map<JobData>(row, prefix);
}

// Generated columns are left out because SQLite refuses an explicit value for them.
std::vector<ColumnValue> JobData::toColumns() const
{
    return RowFields::columns(*this);
}

QString JobData::toString() const
{
    return RowFields::text(*this);
}

std::size_t qHash(const JobData& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

DbResult<JobReferenceData> JobReferenceData::map(const SqliteStatement& row, std::string_view prefix)
{
    return RowFields::map<JobReferenceData>(row, prefix);
}

std::vector<ColumnValue> JobReferenceData::toColumns() const
{
    return RowFields::columns(*this);
}

QString JobReferenceData::toString() const
{
    return RowFields::text(*this);
}

std::size_t qHash(const JobReferenceData& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

// A NULL column is an error, so the unmatched side of a LEFT JOIN cannot be read with this.
DbResult<BackupData> BackupData::map(const SqliteStatement& row, std::string_view prefix)
{
    return RowFields::map<BackupData>(row, prefix);
}

std::vector<ColumnValue> BackupData::toColumns() const
{
    return RowFields::columns(*this);
}

QString BackupData::toString() const
{
    return RowFields::text(*this);
}

std::size_t qHash(const BackupData& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}

DbResult<ServerData> ServerData::map(const SqliteStatement& row, std::string_view prefix)
{
    return RowFields::map<ServerData>(row, prefix);
}

std::vector<ColumnValue> ServerData::toColumns() const
{
    return RowFields::columns(*this);
}

QString ServerData::toString() const
{
    return RowFields::text(*this);
}

// Being noexcept, an exception while hashing would end the program.
std::size_t qHash(const ServerData& row, std::size_t seed) noexcept
{
    return RowFields::hash(row, seed);
}
