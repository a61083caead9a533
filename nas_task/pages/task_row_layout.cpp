/*
 * Splits a row rectangle into four cells from left to right and places the row's buttons in the
 * last one. buttonsOf() gets that cell from cellsOf(), so a change to the widths moves the buttons
 * with it. Nothing is stored: the result depends on the arguments, the rules' answer and the label
 * font.
 */
#include "nas_task/pages/task_row_layout.h"

#include "nas_core/style/text_styles.h"

#include <QFontMetrics>

#include <algorithm>

namespace task_row_layout {

Cells cellsOf(const QRect& row)
{
    // The fixed cells and gap take 200 + 200 + 20 + 150 = 570, so a row of 1000 leaves 410 for the
    // name after both margins. Below 590 the name gets 0 and the other cells run past the row's
    // right edge.
    const int fixed = sizeWidth + statusWidth + statusGap + operationWidth;
    const int nameWidth = std::max(0, row.width() - fixed - 2 * nameMargin);
    Cells cells;
    cells.name = QRect(row.left() + nameMargin, row.top(), nameWidth, row.height());
    // QRect::right() is left + width - 1, so the + 1 steps to the first pixel after the previous
    // cell.
    cells.size = QRect(cells.name.right() + 1 + nameMargin, row.top(), sizeWidth, row.height());
    cells.status = QRect(cells.size.right() + 1, row.top(), statusWidth, row.height());
    cells.operation = QRect(cells.status.right() + 1 + statusGap, row.top(), operationWidth, row.height());
    return cells;
}

std::vector<ButtonFace> buttonsOf(const JobDetail& job, task_rows::RowKind kind, const QRect& row)
{
    std::vector<ButtonFace> faces;
    for (const transfer_rules::RowButtonFace& face : transfer_rules::rowButtons(job, kind)) {
        faces.push_back({face.button, {}, face.icon, face.text});
    }
    const QRect cell = cellsOf(row).operation;
    const int count = static_cast<int>(faces.size());
    // The max avoids a division by zero for a row without buttons.
    const int slot = cell.width() / std::max(count, 1);
    const QFontMetrics label(NasTextStyles::font(textButtonSize));
    for (int index = 0; index < count; ++index) {
        ButtonFace& face = faces[static_cast<std::size_t>(index)];
        // A text button is as wide as its text (within its share of the cell).
        const int width = face.text.isEmpty()
            ? buttonSize
            : std::min(slot, std::max(buttonSize, label.horizontalAdvance(face.text) + 2 * textButtonPadding));
        // Each button is centred in its slot: two icon buttons in 150 get slots of 75 and start at
        // 24 and 99 from the cell's left.
        const int left = cell.left() + index * slot + (slot - width) / 2;
        face.rect = QRect(left, cell.top() + (cell.height() - buttonSize) / 2, width, buttonSize);
    }
    return faces;
}

} // namespace task_row_layout
