/*
 * Decides from a job's status, its error and the kind of row which buttons a row gets and what a
 * press means. rowButtons and actionOf work separately but test the same predicates, runs,
 * replacesTarget and task_rows::isFinished, which keeps each face in step with its action; a new
 * case has to go into both. No state is kept here, so a caller asks again once the job has
 * changed.
 */
#include "nas_task/controller/transfer_rules.h"

#include "nas_file_manager/i18n/strings.g.h"

#include <QDir>

namespace transfer_rules {

bool runs(TaskletStatus status)
{
    return status == TaskletStatus::waiting || status == TaskletStatus::running;
}

bool replacesTarget(const JobDetail& job, task_rows::RowKind kind)
{
    return kind == task_rows::RowKind::subTask && !runs(job.rStatus()) && job.error() == TaskError::targetExists;
}

std::vector<RowButtonFace> rowButtons(const JobDetail& job, task_rows::RowKind kind)
{
    const auto& t = nas_file_manager::t();
    const TaskletStatus status = job.rStatus();
    const bool finished = task_rows::isFinished(status);
    std::vector<RowButtonFace> faces;
    if (!finished) {
        if (runs(status)) {
            faces.push_back({RowButton::startPause, QStringLiteral("task/down_blue_start"), {}});
        } else if (replacesTarget(job, kind)) {
            faces.push_back({RowButton::startPause, {}, t.task().replace()});
        } else {
            faces.push_back({RowButton::startPause, QStringLiteral("task/down_blue_pause"), {}});
        }
    }
    // needConfirm changes only the face: actionOf does not look at it and still answers stop for
    // an unfinished entry.
    if (kind == task_rows::RowKind::subTask && job.needConfirm()) {
        faces.push_back({RowButton::remove, {}, t.task().skip()});
    } else {
        faces.push_back({RowButton::remove, QStringLiteral("task/down_blue_delete"), {}});
    }
    if (finished) {
        faces.push_back({RowButton::locate, QStringLiteral("task/down_query"), {}});
    }
    return faces;
}

RowAction actionOf(const JobDetail& job, task_rows::RowKind kind, RowButton button)
{
    const bool subTask = kind == task_rows::RowKind::subTask;
    switch (button) {
    case RowButton::startPause:
        if (runs(job.rStatus())) {
            return RowAction::pause;
        }
        return replacesTarget(job, kind) ? RowAction::startReplacing : RowAction::start;
    case RowButton::remove:
        if (task_rows::isFinished(job.rStatus())) {
            return subTask ? RowAction::deleteSubTask : RowAction::deleteTask;
        }
        return subTask ? RowAction::stop : RowAction::askThenStop;
    // Leaves the switch for the final return, which also covers a value outside the enum.
    case RowButton::locate:
        break;
    }
    return RowAction::locate;
}

QString placeOf(const JobDetail& job)
{
    const QString destination = job.dst();
    if (!job.isFile()) {
        return destination;
    }
    // With one kind of separator a single search is enough. "/a/b.txt" has its last slash at 2 and
    // gives "/a"; "/b.txt" has it at 0, where left(0) would be empty, so the root is returned
    // instead.
    const QString normal = QDir::fromNativeSeparators(destination);
    const qsizetype slash = normal.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return {};
    }
    return slash == 0 ? QStringLiteral("/") : normal.left(slash);
}

} // namespace transfer_rules
