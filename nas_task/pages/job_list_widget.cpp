/*
 * Puts a job model on screen and turns presses on its rows into signals that carry the whole job.
 * The model drives the display: each stateChanged runs follow, which refreshes the pager and picks
 * one of three bodies, the rows, the loading text or the empty state. The pager works the other
 * way and sets the model's page. Show and hide events switch the model on and off, so a list in a
 * hidden tab is inactive.
 */
#include "nas_task/pages/job_list_widget.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_task/pages/task_list_footer.h"
#include "nas_task/pages/task_list_header.h"
#include "nas_task/pages/task_row_delegate.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

// The model must not be null, as the delegate takes it by reference. Members are initialised in
// the order of their declaration: model_ has to stay ahead of delegate_, and empty_ ahead of the
// two labels that have it as parent.
JobListWidget::JobListWidget(JobListModel* model, task_rows::RowKind kind, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , kind_(kind)
    , delegate_(new TaskRowDelegate(*model_, kind, this))
    , view_(new QListView(this))
    , footer_(new TaskListFooter([model](int chosen) { model->setPage(chosen); }, this))
    , spinner_(new QLabel(this))
    , empty_(new QWidget(this))
    , emptyTitle_(new QLabel(empty_))
    , emptyHint_(new QLabel(empty_))
{
    model_->setParent(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TaskListHeader(this));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // The view measures one row and uses that size for the rest, so the delegate must give rows of
    // equal height.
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
    empty_->setObjectName(QStringLiteral("emptyState"));
    empty_->setAttribute(Qt::WA_StyledBackground);
    // The selector names the widget, which keeps the background from spreading to the labels
    // inside; it has to match the object name set above.
    empty_->setStyleSheet(QStringLiteral("#emptyState { background: %1; }").arg(cssColor(NasPalette::current().surface)));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setSpacing(8);
    // Free height is split 2 to 3 with the stretch below, so the block sits a little above the
    // middle: of 100 spare pixels, 40 go above and 60 below.
    emptyColumn->addStretch(2);
    emptyColumn->addWidget(new LoadAssetImage(QStringLiteral("home/icon_home_task"), 56, 56, empty_, NasPalette::current().accentLine),
        0, Qt::AlignHCenter);
    emptyColumn->addSpacing(8);
    NasTextStyles::style(NasPalette::current().heading, 16, 500).applyTo(emptyTitle_);
    NasTextStyles::style(NasPalette::current().secondaryText, 14).applyTo(emptyHint_);
    for (QLabel* label : {emptyTitle_, emptyHint_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        emptyColumn->addWidget(label);
    }
    emptyColumn->addStretch(3);
    column->addWidget(empty_, 1);
    column->addWidget(footer_);
    retranslate();

    // The delegate reports an id, not a row, and a job that has left the model since gives a
    // negative row and no signal. The job is held by value because a slot may change the model
    // during the emit.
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
    // Sets the first state by hand, since the model may not emit until something changes.
    follow();
}

JobListWidget::~JobListWidget() = default;

void JobListWidget::follow()
{
    footer_->setState(model_->total(), model_->page(), model_->pageSize());
    // A reload with rows present keeps them in view; only a load with no rows brings up the
    // spinner.
    const bool showSpinner = model_->isLoading() && model_->rowCount() == 0;
    const bool showEmpty = !showSpinner && isKnownEmpty();
    spinner_->setVisible(showSpinner);
    empty_->setVisible(showEmpty);
    view_->setVisible(!showSpinner && !showEmpty);
}

bool JobListWidget::isKnownEmpty() const
{
    // loadCount tells an empty result from a list not loaded yet. The total counts too: a page
    // without rows while the total is above 0 keeps the row view, and with it the pager's way
    // back.
    return !model_->isLoading() && model_->loadCount() > 0 && model_->total() == 0 && model_->rowCount() == 0;
}

void JobListWidget::setEmptyHint(QString key)
{
    // The key is kept rather than its text, so that a language change can look it up again.
    emptyHintKey_ = std::move(key);
    retranslate();
}

void JobListWidget::retranslate()
{
    const auto& t = nas_file_manager::t(this);
    spinner_->setText(t.task().loading());
    emptyTitle_->setText(t.task().noLocalTaskAvailable());
    // A key missing from the table gives an empty text, which hides the label just as having no
    // key does.
    emptyHint_->setText(emptyHintKey_.isEmpty() ? QString() : nas_core::t(this)[emptyHintKey_].text().value_or(QString()));
    emptyHint_->setVisible(!emptyHint_->text().isEmpty());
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
        retranslate();
    }
}
