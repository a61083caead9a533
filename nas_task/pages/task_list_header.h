#pragma once

#include <QWidget>

// The column header of the task lists: "Name", "Size", "Status" and "Operation" between two
// thin rules, with the rows' widths.
class TaskListHeader final : public QWidget {
    Q_OBJECT

public:
    explicit TaskListHeader(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
