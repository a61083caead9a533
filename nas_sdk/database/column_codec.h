#pragma once

#include "nas_sdk/database/sql_value.h"
#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QDateTime>
#include <QString>

#include <cstddef>

// The converter of the four status columns (job i_status, m_status, r_status, backup status).
struct JobStatusConverter {
    static qint64 toSql(TaskletStatus status) { return taskletStatusCode(status); }
    static TaskletStatus fromSql(qint64 code) { return taskletStatusFrom(code); }
};

// How each field type of the row records is stored, read back, printed and hashed:
// integers and texts as they are; booleans as 1/0 (any non-zero reads as true); reals from any
// number; JobType, JobAction and DuplicateOperation as the member's position; statuses as their
// code, read back through taskletStatusFrom; the job's date-time as whole seconds since the
// epoch, read back as local time; SdkUserInfo as the JSON text of its object form.
//
// fromSql gives false when the stored value cannot be read as the field's type (NULL, the wrong
// storage class, a position no member has, a text that is no JSON object ...).
namespace ColumnCodec {

SqlValue toSql(qint64 value);
SqlValue toSql(const QString& value);
SqlValue toSql(bool value);
SqlValue toSql(double value);
SqlValue toSql(JobAction value);
SqlValue toSql(JobType value);
SqlValue toSql(DuplicateOperation value);
SqlValue toSql(TaskletStatus value);
// Whole seconds, the fraction dropped (rounded down); an invalid date-time is written as 0.
SqlValue toSql(const QDateTime& value);
SqlValue toSql(const SdkUserInfo& value);

bool fromSql(const SqlValue& stored, qint64& value);
bool fromSql(const SqlValue& stored, QString& value);
bool fromSql(const SqlValue& stored, bool& value);
bool fromSql(const SqlValue& stored, double& value);
bool fromSql(const SqlValue& stored, JobAction& value);
bool fromSql(const SqlValue& stored, JobType& value);
bool fromSql(const SqlValue& stored, DuplicateOperation& value);
bool fromSql(const SqlValue& stored, TaskletStatus& value);
bool fromSql(const SqlValue& stored, QDateTime& value);
bool fromSql(const SqlValue& stored, SdkUserInfo& value);

QString textOf(qint64 value);
QString textOf(const QString& value);
QString textOf(bool value);
QString textOf(double value);
QString textOf(JobAction value);
QString textOf(JobType value);
QString textOf(DuplicateOperation value);
QString textOf(TaskletStatus value);
QString textOf(const QDateTime& value);
QString textOf(const SdkUserInfo& value); // the record's own text form, session masked

std::size_t hashOf(qint64 value);
std::size_t hashOf(const QString& value);
std::size_t hashOf(bool value);
std::size_t hashOf(double value);
std::size_t hashOf(JobAction value);
std::size_t hashOf(JobType value);
std::size_t hashOf(DuplicateOperation value);
std::size_t hashOf(TaskletStatus value);
std::size_t hashOf(const QDateTime& value);
std::size_t hashOf(const SdkUserInfo& value);

} // namespace ColumnCodec
