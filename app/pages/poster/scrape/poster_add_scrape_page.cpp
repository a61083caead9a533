/*
 * Shows the shared source list as rows and runs the dialogs that add or remove entries. The wall's
 * scrapeList drives the display: its changed signal calls renderRows, and the add and remove paths
 * don't edit rows themselves. Adding goes from openSourceKinds to openFolderChooser or to the
 * cloud dialog, with flow_ doing the folder work; removal goes from a row's signal through
 * askRemoval to flow_. Dialog callbacks and coroutines can outlast the page, so they test a
 * PageGuard before using it.
 */
#include "app/pages/poster/scrape/poster_add_scrape_page.h"

#include "app/pages/poster/help_page.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_dialogs.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/poster_sdk.h"
#include "app/pages/poster/scrape/dialog_add_scrape_widget.h"
#include "app/pages/poster/scrape/poster_add_and_remove_source.h"
#include "app/pages/poster/scrape/poster_add_scrape_item_widget.h"
#include "app/pages/poster/scrape/poster_source_kind_dialog.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

// Shown in Chinese whatever the interface language.
const QString kPartnerNotice = QStringLiteral("华视网聚版权内容来源文件夹，不可移除");

} // namespace

PageFactory PosterAddScrapePage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        ControllerRegistry& registry = context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
        // The wall comes from the cloud controller, so the page, its flow and the cloud dialog
        // work on the same source list.
        auto mobile = PosterMobileCloudSdk::findOrRegister(registry);
        return new PosterAddScrapePage(context, Services {mobile->wall(), mobile});
    };
}

// flow_ is built from services_.wall, which works because services_ is declared before flow_ in
// the class; members are initialised in declaration order.
PosterAddScrapePage::PosterAddScrapePage(const RouteContext& context, Services services, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , dialogs_(context.dialogs)
    , services_(std::move(services))
    , flow_(std::make_unique<PosterAddAndRemoveSource>(PosterAddAndRemoveSource::Services {services_.wall}))
{
    setObjectName(QStringLiteral("PosterAddScrapePage"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, NasPalette::current().posterBackground);
    setPalette(background);
    setMinimumSize(1080, 680);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(50, 40, 50, 30);
    auto* top = new QHBoxLayout();
    top->addWidget(backWidget(context_, this));
    title_ = new QLabel(this);
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: 600; background: transparent;")
                              .arg(cssColor(NasPalette::current().onPlayer)));
    top->addWidget(title_, 1);
    column->addLayout(top);
    column->addSpacing(20);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setStyleSheet(PosterScrollStyle::css());
    auto* content = new QWidget(scroll_);
    rowLayout_ = new QVBoxLayout(content);
    rowLayout_->setContentsMargins(80, 0, 80, 0);
    rowLayout_->setSpacing(12);
    add_ = new QPushButton(content);
    add_->setObjectName(QStringLiteral("addContent"));
    add_->setCursor(Qt::PointingHandCursor);
    add_->setMinimumHeight(60);
    add_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 16px; background: %2; border: 1px solid transparent; "
                                       "border-radius: 10px; } QPushButton:hover { border-color: %3; }")
                            .arg(cssColor(NasPalette::current().onPlayer), cssColor(NasPalette::current().posterPanel),
                                cssColor(NasPalette::current().posterHover)));
    rowLayout_->addWidget(add_);
    // add_ and the stretch stay last: renderRows inserts rows at indices 0, 1, 2 and so on in
    // front of them.
    rowLayout_->addStretch();
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    connect(add_, &QPushButton::clicked, this, [this] { openSourceKinds(true); });
    connect(&services_.wall->scrapeList, &Observable::changed, this, &PosterAddScrapePage::renderRows);
    retranslate();
    renderRows();
}

PosterAddScrapePage::~PosterAddScrapePage()
{
    // Closes both dialogs while flow_ still exists, as the chooser was built on it. The QPointer
    // is asked rather than context_.dialogs because it turns null when the host has gone first.
    if (dialogs_ != nullptr) {
        dialogs_->close(DialogAddScrapeWidget::tag);
        dialogs_->close(PosterSourceKindDialog::tag);
    }
}

QList<PosterAddScrapeItemWidget*> PosterAddScrapePage::rows() const
{
    QList<PosterAddScrapeItemWidget*> shown;
    for (int i = 0; i < rowLayout_->count(); ++i) {
        // Walks the layout to return rows in screen order, which the hash can't give. The cast
        // skips the add button, and also the stretch, whose widget is null.
        if (auto* row = qobject_cast<PosterAddScrapeItemWidget*>(rowLayout_->itemAt(i)->widget())) {
            shown.append(row);
        }
    }
    return shown;
}

void PosterAddScrapePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The loads start on the first show; being hidden and shown again fires showEvent without
    // sending new requests.
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    auto user = services_.mobileCloud->getUserInfo();
    (void)user;
    auto drives = services_.mobileCloud->getPanList();
    (void)drives;
    auto sources = services_.wall->getScrapeList();
    (void)sources;
}

void PosterAddScrapePage::renderRows()
{
    QHash<qint64, PosterAddScrapeItemWidget*> kept;
    int index = 0;
    for (const SdkScrapeListData& source : services_.wall->scrapeList) {
        const qint64 key = source.taskId();
        // Takes matching rows out of the old map, so what remains there afterwards has no source
        // any more. With rows 7 and 8 shown and a new list of 8, 9: row 8 is updated and moved to
        // index 0, 9 is created at index 1, and 7 is left over and deleted.
        PosterAddScrapeItemWidget* row = rowsByTask_.take(key);
        if (row == nullptr || kept.contains(key)) {
            row = new PosterAddScrapeItemWidget(source, rowLayout_->parentWidget());
            ++rowsMade_;
            connect(row, &PosterAddScrapeItemWidget::removeRequested, this, &PosterAddScrapePage::askRemoval);
        } else {
            row->setSource(source);
        }
        // A new row has index -1 and is inserted; one already in place is left alone, so a mere
        // change of state moves nothing in the layout.
        if (rowLayout_->indexOf(row) != index) {
            rowLayout_->insertWidget(index, row);
        }
        kept.insert(key, row);
        ++index;
    }
    for (PosterAddScrapeItemWidget* gone : std::as_const(rowsByTask_)) {
        rowLayout_->removeWidget(gone);
        gone->deleteLater();
    }
    rowsByTask_ = std::move(kept);
}

void PosterAddScrapePage::openSourceKinds(bool scrollAfterAdding)
{
    DialogHost* host = context_.dialogs;
    if (host == nullptr) {
        return;
    }
    // The dialog belongs to the host and can outlive this page. Its handlers close it through the
    // captured host, which needs no page, and test alive before using this.
    const PageGuard alive {this};
    DialogOptions options;
    options.keepSingle = true;
    host->show(PosterSourceKindDialog::tag, [this, host, scrollAfterAdding, alive] {
        auto* kinds = new PosterSourceKindDialog(host);
        connect(kinds, &PosterSourceKindDialog::closeClicked, kinds, [host] { host->close(PosterSourceKindDialog::tag); });
        connect(kinds, &PosterSourceKindDialog::localChosen, kinds, [this, host, scrollAfterAdding, alive] {
            host->close(PosterSourceKindDialog::tag);
            if (alive) {
                openFolderChooser(scrollAfterAdding);
            }
        });
        connect(kinds, &PosterSourceKindDialog::cloudChosen, kinds, [this, host, alive] {
            host->close(PosterSourceKindDialog::tag);
            if (alive) {
                PosterMobileCloudDialogs::openAddStorageCloud(context_, services_.mobileCloud);
            }
        });
        return kinds;
    }, options);
}

// Needs a dialog host; its caller openSourceKinds has already returned when there is none.
void PosterAddScrapePage::openFolderChooser(bool scrollAfterAdding)
{
    DialogHost* host = context_.dialogs;
    const PageGuard alive {this};
    DialogOptions options;
    options.keepSingle = true;
    // Neither the mask nor back may close the chooser by itself: closing has to come through
    // ended, where chooserClosed puts the path back to "/" and makes a pending read stale.
    options.clickMaskDismiss = false;
    options.backDismiss = false;
    // Counted before the addition: with 6 sources the page scrolls to the end afterwards, with 5
    // it doesn't.
    const qsizetype before = services_.wall->scrapeList.size();
    host->show(DialogAddScrapeWidget::tag, [this, host, alive, scrollAfterAdding, before] {
        auto* chooser = new DialogAddScrapeWidget(*flow_, host);
        connect(chooser, &DialogAddScrapeWidget::toastWanted, chooser, [this, alive](const QString& text) {
            if (alive) {
                toast(text);
            }
        });
        connect(chooser, &DialogAddScrapeWidget::ended, chooser, [this, host, alive, scrollAfterAdding, before](DialogAddScrapeWidget::Ending ending) {
            host->close(DialogAddScrapeWidget::tag);
            if (!alive) {
                return;
            }
            flow_->chooserClosed();
            if (ending == DialogAddScrapeWidget::Ending::closeButton) {
                // The false carries into the next chooser, so an addition made after going back
                // this way doesn't scroll.
                openSourceKinds(false);
            } else if (ending == DialogAddScrapeWidget::Ending::added && scrollAfterAdding && before > 5) {
                const PageGuard still {this};
                // addScrape doesn't wait for the reload, so the new row may not be there yet. The
                // 800 ms give it time, and maximum() is read when the timer fires.
                QTimer::singleShot(800, this, [this, still] {
                    if (still) {
                        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
                    }
                });
            }
        });
        chooser->setFocus();
        return chooser;
    }, options);
    auto reading = flow_->getFileList();
    (void)reading;
}

void PosterAddScrapePage::askRemoval(SdkScrapeListData source)
{
    // The lambda captures nothing, since the closure is gone when askRemoval returns while its
    // coroutine may still wait on a dialog. self and chosen are parameters, which the coroutine
    // frame keeps; chosen stays the confirmed source even if the row changes meanwhile.
    [](PosterAddScrapePage* self, SdkScrapeListData chosen) -> QCoro::Task<> {
        const PageGuard alive {self};
        if (PosterAddAndRemoveSource::removalAskOf(chosen) == PosterAddAndRemoveSource::RemovalAsk::partnerNotice) {
            auto notice = DialogUtil::showCommonNormalDialog(texts().mine().reminder(), kPartnerNotice);
            co_await std::move(notice);
            co_return;
        }
        auto asking = DialogUtil::showCommonNormalDialog(texts().mine().reminder(), texts().poster().removingWontDeleteVideo());
        const std::optional<bool> answer = co_await std::move(asking);
        // No answer and false both end here; an explicit true is needed to go on.
        if (!alive || answer != std::optional<bool>(true)) {
            co_return;
        }
        auto removing = self->flow_->removeSource(chosen);
        const PosterAddAndRemoveSource::RemoveOutcome outcome = co_await std::move(removing);
        if (alive && outcome == PosterAddAndRemoveSource::RemoveOutcome::removed) {
            self->toast(texts().poster().removedSuccessfully());
        }
    }(this, std::move(source));
}

void PosterAddScrapePage::toast(const QString& text) const
{
    if (context_.dialogs != nullptr && !text.isEmpty()) {
        context_.dialogs->toasts()->enqueue(text);
    }
}

void PosterAddScrapePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Rows handle the language change themselves, so just the page's own texts are set.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

void PosterAddScrapePage::retranslate()
{
    title_->setText(texts().poster().addScraperPoster());
    add_->setText(QStringLiteral("+ ") + texts().poster().addContent());
}
