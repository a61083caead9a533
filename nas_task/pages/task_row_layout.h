#pragma once

#include "nas_sdk/database/job_detail.h"

#include <QRect>
#include <QString>

#include <vector>

// The cells of the task lists' header and rows, and the buttons of a row, so that painting and
// clicking agree.
namespace task_row_layout {

constexpr int rowHeight = 72;
constexpr int headerHeight = 48;
constexpr int nameMargin = 10;
constexpr int sizeWidth = 200;
constexpr int statusWidth = 200;
constexpr int statusGap = 20;
constexpr int operationWidth = 150;
constexpr int iconSize = 40;
constexpr int buttonSize = 26;

struct Cells {
    QRect name;
    QRect size;
    QRect status;
    QRect operation;
};
Cells cellsOf(const QRect& row);

enum class RowButton { startPause, remove, locate };

// A button of a row: which one, where, and its face (an icon asset, or a text).
struct ButtonFace {
    RowButton button;
    QRect rect;
    QString icon;
    QString text;
};

// The buttons a row shows, spread evenly over the operation cell. `subTask` rows show
// "Override" and "Skip" for an entry that met an existing target.
std::vector<ButtonFace> buttonsOf(const JobDetail& job, bool subTask, const QRect& row);

} // namespace task_row_layout
