// The transfer list at 10,000 rows: how long the id-keyed model takes to follow a new result
// (nothing changed, 100 rows' progress changed, the newest 100 rows moved to the top, a full
// reload of other rows) and how long the view takes to paint one screen of rows while it
// scrolls. Runs offscreen; prints its figures.
#include "nas_task/controller/job_list_model.h"
#include "nas_task/pages/task_row_delegate.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Ids run without gaps from `firstId`, and the other fields depend only on the arguments. Two
// calls with the same arguments therefore give equal rows, and calls whose id ranges do not
// overlap share no key.
std::vector<JobDetail> rowsOf(int count, int firstId, qint64 done)
{
    std::vector<JobDetail> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        JobDetail job;
        job.job.id = firstId + index;
        job.job.name = QStringLiteral("IMG_%1.jpg").arg(firstId + index);
        job.job.isFile = true;
        job.job.size = 8 * 1024 * 1024;
        job.job.done = done;
        job.job.speed = 1024 * 1024;
        job.job.iStatus = TaskletStatus::running;
        job.job.rStatus = TaskletStatus::running;
        job.job.updateTs = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
        job.task.action = JobAction::upload;
        rows.push_back(job);
    }
    return rows;
}

// Gives the mean time of one call of `step`. Whatever the step does is timed, including the
// copying or building of its input rows.
template <class Step>
double millisecondsOf(int repeats, Step step)
{
    const auto start = Clock::now();
    for (int round = 0; round < repeats; ++round) {
        step(round);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    constexpr int rows = 10'000;
    // The model of a task list, never started: its rows are set here, not loaded.
    TaskListModel model({JobAction::upload}, {});
    const auto base = rowsOf(rows, 1, 1024);
    model.setRows(base);

    const double unchanged = millisecondsOf(20, [&](int) { model.setRows(base); });
    // Each round writes a `done` that differs from the base's 1024 and from the round before
    // (2048, 2049, ...), so the 100 rows really change every time. The copy of `base` is part of
    // the figure.
    const double progress = millisecondsOf(20, [&](int round) {
        auto next = base;
        for (int index = 0; index < 100; ++index) {
            // The stride spreads the changes over the list: the last index is 99 * 97 = 9603,
            // still below 10,000.
            next[static_cast<std::size_t>(index * 97)].job.done = 2048 + round;
        }
        model.setRows(std::move(next));
    });
    // Read before the next measurement calls `setRows` again.
    const int changedRows = model.lastUpdate().changed;
    const double reorder = millisecondsOf(5, [&](int round) {
        auto next = base;
        // The last 100 rows come to the front in their own order: ids 9901 to 10000, then 1 to
        // 9900.
        std::rotate(next.begin(), next.end() - 100, next.end());
        next.front().job.done = round;
        // Odd rounds put the base order back, so each even round has a real move to follow.
        model.setRows(round % 2 == 0 ? std::move(next) : base);
    });
    // The first ids are 20000, 30000 and 40000, so no round shares an id with the rows it
    // replaces.
    const double replaced = millisecondsOf(3, [&](int round) { model.setRows(rowsOf(rows, rows * (round + 2), 0)); });
    model.setRows(base);

    QListView view;
    TaskRowDelegate delegate(model, task_rows::RowKind::task);
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.setUniformItemSizes(true);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.resize(1250, 720);
    view.show();
    // Showing and layout go through events; the viewport size and scroll range read next depend on
    // them.
    QApplication::processEvents();
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = view.verticalScrollBar();
    constexpr int frames = 120;
    const double paint = millisecondsOf(frames, [&](int round) {
        // Round 0 paints the top, round 60 the middle, and round 119 stops just short of the end.
        bar->setValue(bar->maximum() * round / frames);
        QPainter painter(&frame);
        view.viewport()->render(&painter);
    });

    std::printf("task list model, %d rows\n", rows);
    std::printf("  same result again:          %8.3f ms\n", unchanged);
    std::printf("  100 rows' progress changed: %8.3f ms (%d rows reported changed)\n", progress, changedRows);
    std::printf("  100 rows moved to the top:  %8.3f ms\n", reorder);
    std::printf("  every row replaced:         %8.3f ms\n", replaced);
    std::printf("task list view, 1250 x 720, scrolling through %d rows\n", rows);
    std::printf("  one screen painted:         %8.3f ms (%.0f frames a second)\n", paint, 1000.0 / paint);
    return 0;
}
