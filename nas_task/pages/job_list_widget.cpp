#include "nas_task/pages/job_list_widget.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_task/pages/task_list_footer.h"
#include "nas_task/pages/task_list_header.h"
#include "nas_task/pages/task_row_delegate.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

JobListWidget::JobListWidget(JobListModel* model, task_rows::RowKind kind, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , kind_(kind)
    , delegate_(new TaskRowDelegate(*model_, kind, this))
    , view_(new QListView(this))
    , footer_(new TaskListFooter([model](int chosen) { model->setPage(chosen); }, this))
    , spinner_(new QLabel(this))
{
    model_->setParent(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TaskListHeader(this));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setUniformItemSizes(true);
    view_->setMouseTracking(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(view_, 1);
    spinner_->setObjectName(QStringLiteral("loading"));
    spinner_->setAlignment(Qt::AlignCenter);
    spinner_->setText(nas_file_manager::t().task().loading());
    column->addWidget(spinner_, 1);
    column->addWidget(footer_);

    connect(delegate_, &TaskRowDelegate::buttonPressed, this, [this](qint64 id, transfer_rules::RowButton button) {
        const int row = model_->rowOf(id);
        if (row >= 0) {
            const JobDetail job = model_->at(row);
            Q_EMIT buttonPressed(job, button);
        }
    });
    connect(delegate_, &TaskRowDelegate::rowPressed, this, [this](qint64 id) {
        const int row = model_->rowOf(id);
        if (row >= 0) {
            const JobDetail job = model_->at(row);
            Q_EMIT rowPressed(job);
        }
    });
    connect(model_, &JobListModel::stateChanged, this, &JobListWidget::follow);
    follow();
}

JobListWidget::~JobListWidget() = default;

void JobListWidget::follow()
{
    footer_->setState(model_->total(), model_->page(), model_->pageSize());
    const bool showSpinner = model_->isLoading() && model_->rowCount() == 0;
    spinner_->setVisible(showSpinner);
    view_->setVisible(!showSpinner);
}

void JobListWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    model_->setActive(true);
}

void JobListWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    model_->setActive(false);
}

void JobListWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        spinner_->setText(nas_file_manager::t().task().loading());
    }
}
