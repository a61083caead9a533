#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;

// The pager of the task lists: the buttons of taskPagerButtons packed at the right end between
// two thin rules; hidden while there are no rows. A press calls `onChange` with its page, also
// when it is the current one.
class TaskListFooter final : public QWidget {
    Q_OBJECT

public:
    explicit TaskListFooter(std::function<void(int)> onChange, QWidget* parent = nullptr);

    void setState(long long total, int current, int pageSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(int)> onChange_;
    QHBoxLayout* buttons_;
};
