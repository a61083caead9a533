/*
 * Shows the folder chooser as a view over a shared flow object that holds the current path, the
 * folders and the loading state. Clicks and keys become calls on the flow; its change signals come
 * back and rebuild the rows and the path line, so navigation never edits the list directly.
 * Confirming runs a coroutine that waits for the flow's answer and may outlive the widget. Endings
 * are reported through ended(), and the widget does not close itself.
 */
#include "app/pages/poster/scrape/dialog_add_scrape_widget.h"

#include "app/pages/poster/scrape/dialog_file_item_widget.h"
#include "app/pages/poster/scrape/poster_add_and_remove_source.h"
#include "app/pages/poster/scrape/poster_dialog_panel.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

} // namespace

DialogAddScrapeWidget::DialogAddScrapeWidget(PosterAddAndRemoveSource& flow, DialogHost* host, QWidget* parent)
    : QWidget(parent)
    , flow_(flow)
{
    setObjectName(QStringLiteral("DialogAddScrapeWidget"));
    // Lets the chooser itself hold the keyboard focus, so that keyPressEvent() gets Escape and
    // Return.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel_ = new PosterDialogPanel(host, true, this);
    outer->addWidget(panel_);
    setFixedSize(panel_->size());
    // A QCoro task starts at once and runs on after its task object is destroyed, so dropping the
    // result does not cancel the navigation. The new state arrives through the flow's signals.
    connect(panel_, &PosterDialogPanel::backClicked, this, [this] {
        auto going = flow_.goBack();
        (void)going;
    });
    connect(panel_, &PosterDialogPanel::closeClicked, this, [this] { Q_EMIT ended(Ending::closeButton); });

    auto* middle = new QHBoxLayout();
    scroll_ = new QScrollArea(panel_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(PosterScrollStyle::css());
    rows_ = new QWidget(scroll_);
    rowLayout_ = new QVBoxLayout(rows_);
    rowLayout_->setContentsMargins(0, 0, 8, 0);
    rowLayout_->setSpacing(2);
    // The stretch keeps a short list at the top and stays the last item of the layout; rowCount()
    // and renderFolders() both count on it being there.
    rowLayout_->addStretch();
    scroll_->setWidget(rows_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Loading starts within 8 pixels of the end: with a maximum of 400, from 392 on.
        if (value >= scroll_->verticalScrollBar()->maximum() - 8 && flow_.hasMore()) {
            auto more = flow_.loadMore();
            (void)more;
        }
    });
    const QString quiet = QStringLiteral("color: %1; font-size: 14px; background: transparent;")
                              .arg(cssColor(NasPalette::current().mutedText));
    auto* listColumn = new QVBoxLayout();
    loading_ = new QLabel(QStringLiteral("…"), panel_);
    loading_->setAlignment(Qt::AlignCenter);
    loading_->setStyleSheet(quiet);
    empty_ = new QLabel(panel_);
    empty_->setObjectName(QStringLiteral("noSubdir"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(quiet);
    listColumn->addWidget(loading_);
    listColumn->addWidget(empty_);
    listColumn->addWidget(scroll_, 1);
    middle->addLayout(listColumn, 1);
    auto* buttons = new QVBoxLayout();
    confirm_ = PosterDialogPanel::textButton(true, panel_);
    confirm_->setObjectName(QStringLiteral("confirm"));
    cancel_ = PosterDialogPanel::textButton(false, panel_);
    cancel_->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(confirm_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    middle->addLayout(buttons);
    panel_->body()->addLayout(middle, 1);
    path_ = new QLabel(panel_);
    path_->setObjectName(QStringLiteral("pathLine"));
    path_->setTextFormat(Qt::PlainText);
    // With the width hint ignored, a long path cannot push the panel's layout wider; renderPath()
    // shortens the text instead.
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    path_->setStyleSheet(quiet);
    panel_->body()->addWidget(path_);

    connect(confirm_, &QPushButton::clicked, this, &DialogAddScrapeWidget::confirm);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The flow is told before the signal goes out, because the receiver of ended() may close
        // this widget.
        flow_.chooserClosed();
        Q_EMIT ended(Ending::cancel);
    });
    // Both signals lead to the same full rebuild, since which of the three views is visible
    // depends on the folders and the loading flag together.
    connect(&flow_.folders, &Observable::changed, this, &DialogAddScrapeWidget::renderFolders);
    connect(&flow_.isLoading, &Observable::changed, this, &DialogAddScrapeWidget::renderFolders);
    retranslate();
    // The flow may already hold folders or be loading, and no change signal would come for that
    // state.
    renderFolders();
}

int DialogAddScrapeWidget::rowCount() const
{
    return rowLayout_->count() - 1;
}

void DialogAddScrapeWidget::renderFolders()
{
    // Takes rows from the front until the stretch alone is left. A layout item does not own its
    // widget, so the two are deleted separately.
    while (rowLayout_->count() > 1) {
        QLayoutItem* item = rowLayout_->takeAt(0);
        delete item->widget();
        delete item;
    }
    const QString current = flow_.currentPath();
    int index = 0;
    for (const SdkFileItem& folder : flow_.folders) {
        auto* row = new DialogFileItemWidget(folder, current, rows_);
        connect(row, &DialogFileItemWidget::onOpen, this, &DialogAddScrapeWidget::openPath);
        // Inserting by index puts the rows in the flow's order ahead of the stretch.
        rowLayout_->insertWidget(index++, row);
    }
    // One of the three views is visible at a time: the dots while loading with no folders, the
    // empty text when loading is over with none, and the list as soon as there is a folder.
    // Loading a further page therefore leaves the list in place.
    const bool loading = flow_.isLoading.value() && flow_.folders.isEmpty();
    loading_->setVisible(loading);
    empty_->setVisible(!flow_.isLoading.value() && flow_.folders.isEmpty());
    scroll_->setVisible(!flow_.folders.isEmpty());
    renderPath();
}

void DialogAddScrapeWidget::renderPath()
{
    // The panel may have no back button, and at the root there is nowhere to go back to.
    if (QToolButton* back = panel_->back()) {
        back->setVisible(!flow_.isAtRoot());
    }
    const QString line = flow_.isAtRoot() ? texts().poster().pathRootDir()
                                          : texts().poster().path() + VisibleName::of(flow_.currentPath());
    path_->setToolTip(line);
    // The tooltip keeps the full line while the label gets the shortened one. A panel 600 wide
    // leaves 520 pixels for it; the lower bound of 80 keeps the width usable for a very narrow
    // panel.
    path_->setText(path_->fontMetrics().elidedText(line, Qt::ElideRight, std::max(80, panel_->width() - 80)));
}

void DialogAddScrapeWidget::openPath(const QString& path)
{
    // The flow opens a folder by its name, so just the last segment is passed on: "/photos/2024"
    // becomes "2024".
    const QString name = path.section(QLatin1Char('/'), -1);
    auto opening = flow_.openFolder(name);
    (void)opening;
}

void DialogAddScrapeWidget::confirm()
{
    // The lambda captures nothing and takes the widget as a parameter: parameters are copied into
    // the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](DialogAddScrapeWidget* self) -> QCoro::Task<> {
        const PageGuard alive {self};
        self->confirm_->setEnabled(false);
        auto adding = self->flow_.addScrape();
        const PosterAddAndRemoveSource::AddResult result = co_await std::move(adding);
        // The widget can be destroyed while the answer is awaited, so no member may be touched
        // before this check.
        if (!alive) {
            co_return;
        }
        self->confirm_->setEnabled(true);
        switch (result.outcome) {
        // For busy and selectDirectory the chooser stays open and the flow is not told of a
        // closing; the user can go on choosing.
        case PosterAddAndRemoveSource::AddOutcome::busy:
            co_return;
        case PosterAddAndRemoveSource::AddOutcome::selectDirectory:
            Q_EMIT self->toastWanted(texts().poster().selectDirectory());
            co_return;
        case PosterAddAndRemoveSource::AddOutcome::added:
            Q_EMIT self->toastWanted(texts().poster().dirAddedSuccessfully());
            // ended() comes last for the same reason as on cancel: after it the widget may be on
            // its way out.
            self->flow_.chooserClosed();
            Q_EMIT self->ended(Ending::added);
            co_return;
        case PosterAddAndRemoveSource::AddOutcome::refused:
            // A refusal also ends the chooser, with the message from the result shown in place of
            // a text of our own.
            Q_EMIT self->toastWanted(result.message);
            self->flow_.chooserClosed();
            Q_EMIT self->ended(Ending::dismissed);
            co_return;
        }
    }(this);
}

void DialogAddScrapeWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void DialogAddScrapeWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The flow decides whether Escape ends the chooser; if it returns false the chooser stays.
        // The key is consumed either way, so it does not travel on to a parent that might close
        // the whole dialog.
        if (flow_.closeRequested()) {
            flow_.chooserClosed();
            Q_EMIT ended(Ending::dismissed);
        }
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Called from the constructor once the labels and buttons exist, and again on a language change.
void DialogAddScrapeWidget::retranslate()
{
    panel_->title()->setText(texts().poster().selectDirForPosters());
    empty_->setText(texts().poster().noSubdir());
    confirm_->setText(texts().common().confirm());
    cancel_->setText(texts().common().cancel());
    // The path line begins with a translated word, or is one entirely at the root, so it has to be
    // built anew as well.
    renderPath();
}
