#pragma once

#include "nas_task/controller/transfer_rules.h"

#include <QRect>
#include <QString>

#include <vector>

// The cells of the task lists' header and rows, and where a row's buttons stand, so that painting
// and clicking agree. Which buttons a row has is transfer_rules' answer.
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
constexpr int textButtonSize = 14;   // font size of a text button ("Override", "Skip")
constexpr int textButtonPadding = 4; // on each side of its text

struct Cells {
    QRect name;
    QRect size;
    QRect status;
    QRect operation;
};
Cells cellsOf(const QRect& row);

// A button of a row: which one, where, and its face (an icon asset, or a text).
struct ButtonFace {
    transfer_rules::RowButton button;
    QRect rect;
    QString icon;
    QString text;
};

// The buttons of the row, spread evenly over its operation cell.
std::vector<ButtonFace> buttonsOf(const JobDetail& job, task_rows::RowKind kind, const QRect& row);

} // namespace task_row_layout
