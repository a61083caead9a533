/*
 * Runs the browser as a stack of folder pages, where pages_ and the stacked widget hold the same
 * pages and must change together. Opening a folder pushes a page and loads it, back removes the
 * top one, and back on the last asks the opener to close the browser. Confirm on any page leads to
 * the same SDK call, since the choice is kept there and not in the page.
 */
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_page.h"

#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_child_widget.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/scrape/poster_dialog_panel.h"
#include "nas_core/state/page_guard.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

PosterMobileCloudPage::PosterMobileCloudPage(std::shared_ptr<PosterMobileCloudSdk> sdk, DialogHost* host, QString startFolder,
    QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
{
    setObjectName(QStringLiteral("PosterMobileCloudPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panel_ = new PosterDialogPanel(host, false, this);
    // Each folder page has its own back arrow and title, so those of the panel would appear twice.
    panel_->title()->hide();
    panel_->closeButton()->hide();
    outer->addWidget(panel_);
    setFixedSize(panel_->size());
    stack_ = new QStackedWidget(panel_);
    panel_->body()->addWidget(stack_, 1);
    // The SDK object is shared and can outlive this browser, so a choice from an earlier one is
    // cleared before the first page is built, and Confirm starts out muted.
    sdk_->selectedFolderId = QString();
    // An empty start folder means the root, whose id is "/". The name stays empty in either case,
    // so the first page shows the general drive title.
    push(startFolder.isEmpty() ? QStringLiteral("/") : startFolder, QString());
}

PosterMobileCloudChildWidget* PosterMobileCloudPage::currentPage() const
{
    return pages_.isEmpty() ? nullptr : pages_.back();
}

void PosterMobileCloudPage::push(const QString& fsId, const QString& name)
{
    auto* page = new PosterMobileCloudChildWidget(fsId, name, *sdk_, stack_);
    connect(page, &PosterMobileCloudChildWidget::backClicked, this, [this] {
        if (!pop()) {
            Q_EMIT closeWanted();
        }
    });
    connect(page, &PosterMobileCloudChildWidget::openRequested, this, &PosterMobileCloudPage::push);
    connect(page, &PosterMobileCloudChildWidget::confirmClicked, this, &PosterMobileCloudPage::confirm);
    pages_.append(page);
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    // Comes last, because a load reports at once that it has begun; by then the page is connected
    // and visible.
    page->loadData();
}

bool PosterMobileCloudPage::pop()
{
    // The bottom page is never removed; false tells the back handler to ask for closing instead.
    if (pages_.size() <= 1) {
        return false;
    }
    PosterMobileCloudChildWidget* gone = pages_.takeLast();
    stack_->removeWidget(gone);
    // The call comes from a click signal of this very page, so deleting it at once would destroy
    // the sender while its handler is still running.
    gone->deleteLater();
    stack_->setCurrentWidget(pages_.back());
    return true;
}

void PosterMobileCloudPage::confirm()
{
    // Further taps on Confirm are ignored until the running confirmation has answered.
    if (confirming_) {
        return;
    }
    [](PosterMobileCloudPage* self) -> QCoro::Task<> {
        const PageGuard alive {self};
        const auto& poster = nas_file_manager::t().poster();
        self->confirming_ = true;
        auto confirming = self->sdk_->confirm();
        const PosterMobileCloudSdk::Confirm result = co_await std::move(confirming);
        if (!alive) {
            co_return;
        }
        // Lowered before the outcome is reported, since reporting a success makes the opener close
        // this browser.
        self->confirming_ = false;
        switch (result.outcome) {
        case PosterMobileCloudSdk::ConfirmOutcome::busy:
            break;
        case PosterMobileCloudSdk::ConfirmOutcome::noSelection:
            Q_EMIT self->toastWanted(poster.selectDirectory());
            break;
        case PosterMobileCloudSdk::ConfirmOutcome::expiredLogin:
            Q_EMIT self->toastWanted(poster.panLoginFailure());
            break;
        case PosterMobileCloudSdk::ConfirmOutcome::added:
            // The toast goes out first because it travels through this widget's own signal, while
            // the handler of added() closes the browser.
            Q_EMIT self->toastWanted(poster.dirAddedSuccessfully());
            Q_EMIT self->added();
            break;
        case PosterMobileCloudSdk::ConfirmOutcome::refused:
            Q_EMIT self->toastWanted(result.message);
            break;
        }
    }(this);
}
