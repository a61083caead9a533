#include "nas_task/pages/job_list_widget.h"

#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_task/pages/job_list_model.h"
#include "nas_task/pages/task_list_footer.h"
#include "nas_task/pages/task_list_header.h"
#include "nas_task/pages/task_row_delegate.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

JobListWidget::JobListWidget(bool subTask, QWidget* parent)
    : QWidget(parent)
    , model_(new JobListModel(this))
    , delegate_(new TaskRowDelegate(*model_, subTask, this))
    , view_(new QListView(this))
    , footer_(new TaskListFooter([this](int chosen) { setPage(chosen); }, this))
    , spinner_(new QLabel(this))
{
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

    connect(delegate_, &TaskRowDelegate::buttonPressed, this, [this](qint64 id, task_row_layout::RowButton button) {
        const int row = model_->rowOf(id);
        if (row >= 0) {
            onButton(model_->at(row), button);
        }
    });
    connect(delegate_, &TaskRowDelegate::rowPressed, this, [this](qint64 id) {
        const int row = model_->rowOf(id);
        if (row >= 0) {
            onRowPressed(model_->at(row));
        }
    });
    refreshEmptyState();
}

JobListWidget::~JobListWidget() = default;

void JobListWidget::setPage(int page)
{
    page_ = std::max(page, 1);
    requestLoad();
}

void JobListWidget::requestLoad()
{
    if (running_) {
        rerun_ = true;
        return;
    }
    running_ = true;
    runLoad(generation_);
}

QCoro::Task<> JobListWidget::runLoad(quint64 generation)
{
    const QPointer<JobListWidget> alive(this);
    ++loads_;
    auto loading = loadPage();
    co_await std::move(loading);
    if (alive.isNull() || generation != generation_) {
        co_return;
    }
    rest_ = WorkerContext::current().clock().singleShot(std::chrono::seconds(1), [this, generation] { rested(generation); });
}

void JobListWidget::rested(quint64 generation)
{
    if (generation != generation_) {
        return;
    }
    afterRest();
    running_ = false;
    if (rerun_) {
        rerun_ = false;
        requestLoad();
    }
}

void JobListWidget::showRows(std::vector<JobDetail> rows, long long total)
{
    total_ = total;
    model_->setRows(std::move(rows));
    footer_->setState(total_, page_, pageSize_);
    refreshEmptyState();
}

void JobListWidget::setLoading(bool loading)
{
    loading_ = loading;
    refreshEmptyState();
}

void JobListWidget::refreshEmptyState()
{
    const bool showSpinner = loading_ && model_->rowCount() == 0;
    spinner_->setVisible(showSpinner);
    view_->setVisible(!showSpinner);
}

void JobListWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!watch_.isActive()) {
        watch_ = subscribe();
    }
}

void JobListWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    watch_.cancel();
    rest_.reset();
    ++generation_;
    running_ = false;
    rerun_ = false;
}
