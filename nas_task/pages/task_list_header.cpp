#include "nas_task/pages/task_list_header.h"

#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_task/pages/task_row_layout.h"

#include <QPainter>

TaskListHeader::TaskListHeader(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(task_row_layout::headerHeight);
}

void TaskListHeader::paintEvent(QPaintEvent* /*event*/)
{
    const auto& t = nas_file_manager::t(this);
    QPainter painter(this);
    const QColor rule(0xFFE4E7ED);
    painter.fillRect(QRect(0, 0, width(), 1), rule);
    painter.fillRect(QRect(0, height() - 1, width(), 1), rule);
    painter.setFont(NasTextStyles::font(14));
    painter.setPen(QColor(0xFF606266));
    const auto cells = task_row_layout::cellsOf(rect());
    painter.drawText(cells.name, Qt::AlignLeft | Qt::AlignVCenter, t.common().name());
    painter.drawText(cells.size, Qt::AlignCenter, t.common().size());
    painter.drawText(cells.status, Qt::AlignCenter, t.mine().status());
    painter.drawText(cells.operation, Qt::AlignCenter, t.onlineDownload().operation());
}
