#pragma once

#include "nas_sdk/database/job_detail.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the rows of the transfer lists show of a job, as pure functions of the job and the
// current texts of the main text table.
namespace task_rows {

// A task row (one task's root job) or an entry of an opened folder task.
enum class RowKind { task, subTask };

// done / size; a task row needs both above 0, an entry only the size; else 0.
double progressOf(qint64 done, qint64 size, RowKind kind);
// "100" for a finished job, else the percent with two decimals ("45.20", "0.00").
QString percentText(double progress);
// The line under the name: "Uploaded 45.20%" (a cancelled task row reads "Cancelled ...";
// a download reads "Downloaded ...").
QString statusText(const JobDetail& job, RowKind kind);
// "1.00 KB/2.00 KB": done over size.
QString sizeText(qint64 done, qint64 size);

// Cancelled or complete: the row shows its completion line and the locate button.
bool isFinished(TaskletStatus status);

// The speed and time left of an active job (status below pause); nothing otherwise.
struct SpeedLine {
    QString speed;     // "1.50 KB/s"
    QString remaining; // " - Remaining 00:12", empty while the speed is 0
};
std::optional<SpeedLine> speedLineOf(const JobDetail& job);

// The completion line of a finished job: the 15 x 15 icon and " 2024/3/1 Uploaded".
QString completionIcon(const JobDetail& job);
QString completionText(const JobDetail& job);
// The date of the job's last update as year/month/day in local time, no leading zeros.
QString dateText(const QDateTime& time);

// The red error line of a job paused by a failure; nothing for a healthy or running job.
std::optional<QString> errorLineOf(const JobDetail& job);

// The row icon: the file-type icon of the name for a file, the folder icon otherwise.
QString rowIcon(bool isFile, const QString& name);
// The icon asset of a file by the lower-case extension of its name.
QString fileTypeIcon(const QString& name);
// The text after the last "." ("" when there is none or the name ends with it).
QString extensionOf(const QString& name);

inline const QString defaultFileIcon = QStringLiteral("filelogo/icon_default_icon");
inline const QString folderIcon = QStringLiteral("file/icon_file_normal");

} // namespace task_rows
