#pragma once

#include "app/pages/download/aria2_task.h"
#include "app/pages/download/m3u8_task.h"
#include "nas_task/controller/id_row_model.h"

#include <QString>

#include <vector>

// The offline-download lists as models keyed by the device's task id: a new answer changes the
// rows in place, so hover, selection and scroll survive every poll.
class Aria2TaskModel final : public IdRowModel<Aria2Task, QString> {
public:
    explicit Aria2TaskModel(QObject* parent = nullptr);

    // Takes the task of `gid` out at once (a delete does not wait for the next answer).
    void removeTask(const QString& gid);
    void clearTasks() { setRows({}); }
    bool isEmpty() const { return rows().empty(); }

protected:
    QVariant roleData(const Aria2Task& task, int role) const override;
};

// The m3u8 merge lists, keyed by source and dest.
class M3u8TaskModel final : public IdRowModel<M3u8Task, QString> {
public:
    explicit M3u8TaskModel(QObject* parent = nullptr);

    void clearTasks() { setRows({}); }
    bool isEmpty() const { return rows().empty(); }

protected:
    QVariant roleData(const M3u8Task& task, int role) const override;
};
