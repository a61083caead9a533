#pragma once

#include <QString>

#include <vector>

// One button of the list pager.
struct TaskPagerButton {
    QString label; // "<", "1", "<<", a page number, ">>", the last page, ">"
    int page = 1;  // the page it chooses
    bool current = false;

    bool operator==(const TaskPagerButton&) const = default;
};

// The pager's buttons, left to right, for `total` rows in pages of `pageSize`, `current`
// counting from 1. Around the current page a window of up to five pages (current + 2 down to
// current - 2, clipped to the pages that exist); "1" and "<<" lead back when the window does
// not reach the first page, ">>" and the last page forward when it does not reach the last;
// "<" and ">" step one page. With no rows (or no page size) there are no pages and no buttons,
// so the pager hides and never offers page 0.
std::vector<TaskPagerButton> taskPagerButtons(long long total, int current, int pageSize);

// The number of pages of `total` rows (0 when there are none).
int taskPageCount(long long total, int pageSize);
