/*
 * Works out where a job is read and written, and its status, from the job row and its task row.
 * The task's action decides which end lies on this machine: that end follows local path rules,
 * while the device end is joined with "/" after platformToPosix.
 */
#include "nas_sdk/database/job_detail.h"

#include "nas_sdk/database/safe_local_path.h"
#include "nas_sdk/util/path_utils.h"

#include <QDir>

namespace {

// `folder` and `name` joined with a single "/" (either may be empty).
QString joinWithSlash(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) {
        return name;
    }
    if (name.isEmpty()) {
        return folder;
    }
    // Keeps one slash at the seam: "/a/" and "/b" give "/a/b", "/a" and "b" gain the missing one,
    // and a slash on one side only is left as it is.
    const bool folderEnds = folder.endsWith(QLatin1Char('/'));
    const bool nameStarts = name.startsWith(QLatin1Char('/'));
    if (folderEnds && nameStarts) {
        return folder + name.mid(1);
    }
    return folderEnds || nameStarts ? folder + name : folder + QLatin1Char('/') + name;
}

// A local read path: the platform's own joining ("/" on this platform).
QString joinLocal(const QString& folder, const QString& name)
{
    return QDir::toNativeSeparators(
        joinWithSlash(QDir::fromNativeSeparators(folder), QDir::fromNativeSeparators(name)));
}

} // namespace

QString JobDetail::src() const
{
    if (task.action == JobAction::upload) {
        return joinLocal(task.src, job.name);
    }
    return joinWithSlash(task.src, Path::platformToPosix(job.name));
}

QString JobDetail::dst() const
{
    // This end is written to, so the name goes through safeLocalPath instead of joinLocal; a
    // caller has to check for the empty result before using the path.
    if (task.action == JobAction::download) {
        return safeLocalPath(task.dst, job.name).value_or(QString());
    }
    return joinWithSlash(task.dst, Path::platformToPosix(job.name));
}

TaskletStatus JobDetail::rStatus() const
{
    // A folder's own job.rStatus is not consulted here, because minStatus already takes it in
    // along with the jobs below.
    if (job.isFile) {
        return job.rStatus;
    }
    return minStatus ? taskletStatusFrom(*minStatus) : TaskletStatus::waiting;
}

TaskError JobDetail::error() const
{
    return taskErrorFrom(job.errMsg);
}

QString JobDetail::toString() const
{
    return QStringLiteral("JobDetail(job: %1, task: %2, minStatus: %3)")
        .arg(job.toString(), task.toString(), minStatus ? QString::number(*minStatus) : QStringLiteral("absent"));
}

std::size_t qHash(const JobDetail& detail, std::size_t seed) noexcept
{
    // An absent minStatus and a stored -1 are unequal under operator==, yet value_or(-1) makes
    // them look alike; has_value is mixed in to tell them apart.
    return qHashMulti(seed, detail.job, detail.task, detail.minStatus.value_or(-1), detail.minStatus.has_value());
}

QString TaskTotalStatus::toString() const
{
    return QStringLiteral("TaskTotalStatus(upload: %1, download: %2, running: %3, complete: %4)")
        .arg(upload)
        .arg(download)
        .arg(running)
        .arg(complete);
}
