/*
 * Paints the column titles of the task lists between two lines. Texts and colours are looked up in
 * each paint, so a repaint is enough to show a new language or palette.
 */
#include "nas_task/pages/task_list_header.h"

#include "nas_core/style/nas_palette.h"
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
    const NasPalette& colours = NasPalette::current();
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), colours.divider);
    painter.fillRect(QRect(0, height() - 1, width(), 1), colours.divider);
    painter.setFont(NasTextStyles::font(14));
    painter.setPen(colours.mutedText);
    // The columns come from the shared row layout; widths set here by hand could drift away from
    // the rows.
    const auto cells = task_row_layout::cellsOf(rect());
    painter.drawText(cells.name, Qt::AlignLeft | Qt::AlignVCenter, t.common().name());
    painter.drawText(cells.size, Qt::AlignCenter, t.common().size());
    painter.drawText(cells.status, Qt::AlignCenter, t.mine().status());
    painter.drawText(cells.operation, Qt::AlignCenter, t.onlineDownload().operation());
}
