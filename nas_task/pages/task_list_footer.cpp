/*
 * Shows the page buttons under a list and reports the chosen page through a callback. setState()
 * is the one entry for new figures: it throws the old buttons away, builds new ones and shows or
 * hides the whole bar. The layout's first item is a stretch made by the constructor, which pushes
 * the buttons to the right and has to survive each rebuild.
 */
#include "nas_task/pages/task_list_footer.h"

#include "nas_core/style/nas_palette.h"
#include "nas_task/controller/task_pager.h"
#include "nas_task/pages/task_row_layout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include <utility>

TaskListFooter::TaskListFooter(std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent)
    , onChange_(std::move(onChange))
    , buttons_(new QHBoxLayout(this))
{
    setFixedHeight(task_row_layout::headerHeight);
    buttons_->setContentsMargins(0, 4, 0, 4);
    buttons_->setSpacing(8);
    buttons_->addStretch(1);
    hide();
}

void TaskListFooter::setState(long long total, int current, int pageSize)
{
    // Starts at 1 to spare the stretch. takeAt() hands over the layout item but not its widget, so
    // both are disposed of. The button goes through deleteLater() because a rebuild may be started
    // from its own clicked signal.
    while (buttons_->count() > 1) {
        QLayoutItem* item = buttons_->takeAt(1);
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    const auto pages = taskPagerButtons(total, current, pageSize);
    const NasPalette& colours = NasPalette::current();
    const QString accent = cssColor(colours.accent);
    const QString currentStyle = QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %1;font-size:14px;}")
                                     .arg(accent, cssColor(colours.onAccent));
    const QString otherStyle
        = QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid %1;font-size:14px;}").arg(accent);
    setVisible(!pages.empty());
    for (const TaskPagerButton& page : pages) {
        auto* button = new QPushButton(page.label, this);
        button->setObjectName(QStringLiteral("page"));
        button->setFixedSize(40, 40);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(page.current ? currentStyle : otherStyle);
        // Copied for the lambda, since `pages` is gone when the click comes.
        const int chosen = page.page;
        connect(button, &QPushButton::clicked, this, [this, chosen] {
            if (onChange_) {
                onChange_(chosen);
            }
        });
        buttons_->addWidget(button);
    }
    buttons_->addSpacing(0);
}

void TaskListFooter::paintEvent(QPaintEvent* /*event*/)
{
    const QColor rule = NasPalette::current().divider;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), 1), rule);
    painter.fillRect(QRect(0, height() - 1, width(), 1), rule);
}
