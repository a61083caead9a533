#include "nas_task/pages/task_row_layout.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_task/controller/task_row_texts.h"

#include <algorithm>

namespace task_row_layout {

Cells cellsOf(const QRect& row)
{
    const int fixed = sizeWidth + statusWidth + statusGap + operationWidth;
    const int nameWidth = std::max(0, row.width() - fixed - 2 * nameMargin);
    Cells cells;
    cells.name = QRect(row.left() + nameMargin, row.top(), nameWidth, row.height());
    cells.size = QRect(cells.name.right() + 1 + nameMargin, row.top(), sizeWidth, row.height());
    cells.status = QRect(cells.size.right() + 1, row.top(), statusWidth, row.height());
    cells.operation = QRect(cells.status.right() + 1 + statusGap, row.top(), operationWidth, row.height());
    return cells;
}

std::vector<ButtonFace> buttonsOf(const JobDetail& job, bool subTask, const QRect& row)
{
    const auto& t = nas_file_manager::t();
    const TaskletStatus status = job.rStatus();
    const bool finished = task_rows::isFinished(status);
    const bool runs = status == TaskletStatus::waiting || status == TaskletStatus::running;
    std::vector<ButtonFace> faces;
    if (!finished) {
        ButtonFace face {RowButton::startPause, {}, QStringLiteral("task/down_blue_start"), {}};
        if (!runs) {
            face.icon = QStringLiteral("task/down_blue_pause");
            if (subTask && job.error() == TaskError::targetExists) {
                face.icon.clear();
                face.text = t.task().replace();
            }
        }
        faces.push_back(face);
    }
    ButtonFace remove {RowButton::remove, {}, QStringLiteral("task/down_blue_delete"), {}};
    if (subTask && job.needConfirm()) {
        remove.icon.clear();
        remove.text = t.task().skip();
    }
    faces.push_back(remove);
    if (finished) {
        faces.push_back({RowButton::locate, {}, QStringLiteral("task/down_query"), {}});
    }

    const QRect cell = cellsOf(row).operation;
    const int count = static_cast<int>(faces.size());
    const int slot = cell.width() / std::max(count, 1);
    for (int index = 0; index < count; ++index) {
        const bool text = !faces[static_cast<std::size_t>(index)].text.isEmpty();
        const int width = text ? std::min(slot, 48) : buttonSize;
        const int left = cell.left() + index * slot + (slot - width) / 2;
        faces[static_cast<std::size_t>(index)].rect
            = QRect(left, cell.top() + (cell.height() - buttonSize) / 2, width, buttonSize);
    }
    return faces;
}

} // namespace task_row_layout
