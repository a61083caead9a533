/*
 * Holds the state behind the transfer tabs: a fixed tab table, the selected index, three badge
 * counts and a flag for active jobs. The flag follows a database watch started by onInit, while
 * the badges change only when figures are applied, either handed in or read by recountBadges. A
 * failed read or watch result leaves the last values standing.
 */
#include "nas_task/controller/task_sdk.h"

#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"

#include <algorithm>
#include <limits>

namespace {

int clampedCount(qint64 count)
{
    // Clamps while still 64 bits wide; casting first could wrap a large count to a wrong or
    // negative one.
    return static_cast<int>(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

} // namespace

TaskBadgeCounts taskBadgeCountsOf(const std::vector<TaskTotalStatus>& groups)
{
    qint64 upload = 0;
    qint64 download = 0;
    qint64 finished = 0;
    for (const TaskTotalStatus& group : groups) {
        // The upload and download figures only tell which direction a group belongs to; the number
        // added is its running count. Groups {upload 3, running 2, complete 1} and {download 4,
        // running 4, complete 0} give the badges 2, 4 and 1.
        if (group.upload > 0) {
            upload += group.running;
        }
        if (group.download > 0) {
            download += group.running;
        }
        finished += group.complete;
    }
    return {clampedCount(upload), clampedCount(download), clampedCount(finished)};
}

TaskSdk::TaskSdk(QObject* parent)
    : QObject(parent)
    , tabs_ {
        {QStringLiteral("task/upload"), QStringLiteral("task.uploadList"),
            {TaskletStatus::waiting, TaskletStatus::prepared, TaskletStatus::sent, TaskletStatus::running,
                TaskletStatus::pause},
            {JobAction::upload}},
        {QStringLiteral("task/download"), QStringLiteral("task.downloadList"),
            {TaskletStatus::waiting, TaskletStatus::running, TaskletStatus::pause}, {JobAction::download}},
        {QStringLiteral("task/complete"), QStringLiteral("task.finishedList"),
            {TaskletStatus::cancel, TaskletStatus::complete}, {JobAction::upload, JobAction::download}},
        {QStringLiteral("task/file_opt"), QStringLiteral("task.fileOpt"), {}, {}},
    }
{
}

TaskSdk::~TaskSdk() = default;

std::shared_ptr<TaskSdk> TaskSdk::registerIn(ControllerRegistry& registry)
{
    return registry.put(std::make_shared<TaskSdk>());
}

void TaskSdk::onInit()
{
    // A repeated call keeps the existing watch instead of starting another.
    if (runningWatch_.isActive()) {
        return;
    }
    runningWatch_ = database().dao<TaskDao>().watchRunningJob([this](const DbResult<qint64>& count) {
        if (count.ok()) {
            running.set(count.value() > 0);
        }
    });
}

const TaskSdk::TaskPage& TaskSdk::currentTab() const
{
    // currentIndex can be set freely from outside, so it is clamped here: -1 selects the first tab
    // and 9 the last.
    const int index = std::clamp(currentIndex.value(), 0, static_cast<int>(tabs_.size()) - 1);
    return tabs_.at(static_cast<std::size_t>(index));
}

std::array<int, 4> TaskSdk::tasksTotal() const
{
    return {uploadCount.value(), downloadCount.value(), finishedCount.value(), 0};
}

void TaskSdk::applyBadges(const std::vector<TaskTotalStatus>& groups)
{
    const TaskBadgeCounts counts = taskBadgeCountsOf(groups);
    uploadCount.set(counts.upload);
    downloadCount.set(counts.download);
    finishedCount.set(counts.finished);
}

QCoro::Task<> TaskSdk::recountBadges()
{
    const PageGuard alive {this};
    auto reading = database().dao<TaskDao>().getTaskStatus();
    const auto groups = co_await std::move(reading);
    // The guard is tested first, because the controller may have been destroyed during the read
    // and applyBadges would then touch freed members.
    if (!alive || !groups.ok()) {
        co_return;
    }
    applyBadges(groups.value());
}
