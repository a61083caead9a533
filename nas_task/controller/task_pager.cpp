/*
 * Works out the pager's buttons from a row count, the current page and the page size, keeping no
 * state between calls. The page count comes first and ends the work when it is 0. A window clipped
 * around the current page then decides which shortcuts to either end are needed.
 */
#include "nas_task/controller/task_pager.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 5> windowOffsets {2, 1, 0, -1, -2};

} // namespace

int taskPageCount(long long total, int pageSize)
{
    if (total <= 0 || pageSize <= 0) {
        return 0;
    }
    // Rounds up so that a partly filled last page counts: 21 rows at 10 a page give (21 + 9) / 10
    // = 3.
    return static_cast<int>((total + pageSize - 1) / pageSize);
}

std::vector<TaskPagerButton> taskPagerButtons(long long total, int current, int pageSize)
{
    const int pages = taskPageCount(total, pageSize);
    std::vector<TaskPagerButton> buttons;
    if (pages == 0) {
        return buttons;
    }
    std::vector<int> window;
    for (const int offset : windowOffsets) {
        const int page = current - offset;
        if (page >= 1 && page <= pages) {
            window.push_back(page);
        }
    }
    std::sort(window.begin(), window.end());
    const auto holds = [&window](int page) { return std::find(window.begin(), window.end(), page) != window.end(); };
    const auto add = [&buttons, current](QString label, int page, bool isCurrent = false) {
        buttons.push_back({std::move(label), page, isCurrent && page == current});
    };

    if (current != 1) {
        add(QStringLiteral("<"), std::max(current - 1, 1));
    }
    if (!holds(1)) {
        add(QStringLiteral("1"), 1);
        // "<<" appears only if page 2 is outside the window too. On page 5 of 10 the window is 3
        // to 7, so "1" and "<<" (to page 2) are added; on page 4 it starts at 2 and "1" alone
        // closes the gap.
        if (!holds(2)) {
            add(QStringLiteral("<<"), std::max(current - 3, 1));
        }
    }
    for (const int page : window) {
        add(QString::number(page), page, true);
    }
    if (!holds(pages)) {
        if (!holds(pages - 1)) {
            add(QStringLiteral(">>"), std::min(current + 3, pages));
        }
        add(QString::number(pages), pages);
    }
    if (current != pages) {
        add(QStringLiteral(">"), std::min(current + 1, pages));
    }
    return buttons;
}
