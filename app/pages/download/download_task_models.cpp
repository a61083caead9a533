/*
 * Supplies the task-specific parts of two IdRowModel lists: the function that yields a task's id,
 * and the texts for the display and tooltip roles, both from getName with a different flag.
 */
#include "app/pages/download/download_task_models.h"

#include "app/pages/download/aria2_rules.h"
#include "app/pages/download/m3u8_rules.h"

Aria2TaskModel::Aria2TaskModel(QObject* parent)
    : IdRowModel<Aria2Task, QString>([](const Aria2Task& task) { return task.gid; }, parent)
{
}

void Aria2TaskModel::removeTask(const QString& gid)
{
    // An unknown gid leaves the model untouched.
    if (rowOf(gid) < 0) {
        return;
    }
    // The remaining tasks are copied in their order and go through setRows like any other new
    // list.
    std::vector<Aria2Task> kept;
    kept.reserve(rows().size());
    for (const Aria2Task& task : rows()) {
        if (task.gid != gid) {
            kept.push_back(task);
        }
    }
    setRows(std::move(kept));
}

QVariant Aria2TaskModel::roleData(const Aria2Task& task, int role) const
{
    if (role == Qt::DisplayRole) {
        return aria2::getName(task, false);
    }
    if (role == Qt::ToolTipRole) {
        return aria2::getName(task, true);
    }
    // An invalid QVariant means there is no data for this role.
    return {};
}

M3u8TaskModel::M3u8TaskModel(QObject* parent)
    : IdRowModel<M3u8Task, QString>([](const M3u8Task& task) { return task.key(); }, parent)
{
}

QVariant M3u8TaskModel::roleData(const M3u8Task& task, int role) const
{
    if (role == Qt::DisplayRole) {
        return m3u8::getName(task, false);
    }
    if (role == Qt::ToolTipRole) {
        return m3u8::getName(task, true);
    }
    return {};
}
