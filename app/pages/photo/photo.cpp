/*
 * Assembles the photo page and keeps its widgets in step with the shared repository. User actions
 * change the repository or start a reload; its observables then lead to followSelection() for the
 * buttons and followBody() for the view in the stack. A change of body or of the visible rows ends
 * in refreshWanted(), which tells the image loader what is needed. Reloads begun by the page go
 * through refreshTab(), which counts them so that an empty list is not taken for a final result
 * while one is running.
 */
#include "app/pages/photo/photo.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_events.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_operations.h"
#include "app/pages/file/file_transfers.h"
#include "app/pages/file/local_file_chooser.h"
#include "app/pages/file/usb_model.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/photo/grouped_grid_view.h"
#include "app/pages/photo/machine_widget.h"
#include "app/pages/photo/photo_empty_widget.h"
#include "app/pages/photo/photo_grid_delegate.h"
#include "app/pages/photo/photo_grid_model.h"
#include "app/pages/photo/photo_header.h"
#include "app/pages/photo/photo_item_remote.h"
#include "app/pages/photo/photo_more_button.h"
#include "app/pages/photo/photo_preview.h"
#include "app/pages/photo/photo_solid_button.h"
#include "app/pages/photo/photo_tab_bar.h"
#include "app/pages/preview/photo_detail_sdk.h"
#include "app/pages/preview/photo_detail_widget.h"
#include "app/pages/widgets/file_dialogs/file_dialogs.h"
#include "app/transfers/transfer_queue.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/slim_scroll_bars.h"
#include "nas_core/utils/toast.h"
#include "nas_core/widgets/min_size.h"
#include "nas_core/widgets/refresh_button_widget.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <QCoro/QCoroCore>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The select-mode icon: blue while select mode is on, grey otherwise; a click toggles it.
class SelectModeIcon final : public LoadAssetImage {
public:
    SelectModeIcon(std::function<void()> onTap, QWidget* parent)
        : LoadAssetImage(QStringLiteral("photo/icon_909399_photo_bulk_action"), 22, 22, parent)
        , onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("photoSelectMode"));
        setCursor(Qt::PointingHandCursor);
    }
    void follow(bool on)
    {
        setImage(on ? QStringLiteral("photo/icon_4887f8_photo_bulk_action") : QStringLiteral("photo/icon_909399_photo_bulk_action"));
    }

protected:
    // Accepts a left release inside the icon only, so pressing and then dragging away does not
    // toggle the mode.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onTap_();
            return;
        }
        LoadAssetImage::mouseReleaseEvent(event);
    }

private:
    std::function<void()> onTap_;
};

constexpr int wantedMargin = 400; // pictures asked beyond the view, in pixels

} // namespace

// Service slots that the caller filled are kept and only the empty ones get defaults. The order
// matters: services come first, then the actions that use them, then the widgets that use the
// actions, and the connections last.
Photo::Photo(const RouteContext& context, QWidget* parent, Services services)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("photoPage"));
    const NasPalette& palette = NasPalette::current();
    setAutoFillBackground(true);
    QPalette background = this->palette();
    background.setColor(QPalette::Window, palette.surface);
    setPalette(background);

    ControllerRegistry& registry = controllersOf(context_);
    // Has to be filled before the repository is registered below, since that call hands over the
    // services. The host is held weakly, and a message that arrives after it is gone is dropped.
    if (!services_.repository.toast) {
        services_.repository.toast = [host = QPointer<DialogHost>(context_.dialogs)](const QString& text) {
            if (host != nullptr) {
                showQueuedToast(host, text);
            }
        };
    }
    photos_ = RemoteRepository::registeredIn(registry, services_.repository);
    images_ = services_.images != nullptr ? services_.images : ImageLoader::current();
    if (!services_.country) {
        // The strategy model is looked up on each call, not once here, so one that appears later
        // is still found. Without a model the country is an empty string.
        services_.country = [] {
            const auto strategy = WorkerContext::current().instances().find<StrategyModel>();
            return strategy != nullptr ? strategy->country() : QString();
        };
    }

    // The file manager's operations, for the actions and the preview.
    std::shared_ptr<TaskFileOptSdk> figures = registry.find<TaskFileOptSdk>();
    // An instance already in the registry is shared; a new one is registered only if there is
    // none. The USB model below is just looked up and may be missing.
    if (figures == nullptr) {
        figures = TaskFileOptSdk::registerIn(registry);
    }
    FileDialogs::Services dialogServices;
    dialogServices.host = context_.dialogs;
    dialogServices.figures = figures;
    dialogServices.usbModel = registry.find<UsbModel>();
    dialogs_ = FileDialogs::create(std::move(dialogServices));
    operations_ = std::make_shared<FileOperations>(FileOperations::Services {dialogs_, figures, nullptr, {}});
    transfers_ = std::make_shared<FileTransfers>(
        FileTransfers::Services {dialogs_, LocalFileChooser::system(this), TransferQueue::inDatabase(), nullptr, {}});
    PhotoActions::Services actionServices = services_.actions;
    // The default actions hold these three weakly, so an action kept beyond the page does not keep
    // the page's services alive; it then does nothing.
    const std::weak_ptr<FileDialogs> weakDialogs = dialogs_;
    const std::weak_ptr<FileOperations> weakOperations = operations_;
    const std::weak_ptr<FileTransfers> weakTransfers = transfers_;
    if (!actionServices.downloadBatch) {
        actionServices.downloadBatch = [weakTransfers](QList<DownloadItem> items) -> QCoro::Task<> {
            // The locked pointer stays in the coroutine until the awaited call ends, so the
            // transfers outlive a page closed in the middle of a download. The removal and copy
            // below work the same way.
            if (const auto transfers = weakTransfers.lock()) {
                auto downloading = transfers->downloadBatch(std::move(items));
                co_await std::move(downloading);
            }
        };
    }
    if (!actionServices.remove) {
        actionServices.remove = [weakOperations](QStringList paths) -> QCoro::Task<> {
            if (const auto operations = weakOperations.lock()) {
                FileOperations::RemoveRequest request;
                request.paths = std::move(paths);
                auto removing = operations->fileRemove(std::move(request));
                co_await std::move(removing);
            }
        };
    }
    if (!actionServices.copy) {
        actionServices.copy = [weakOperations](QStringList paths) -> QCoro::Task<> {
            if (const auto operations = weakOperations.lock()) {
                FileOperations::Request request;
                request.paths = std::move(paths);
                auto copying = operations->fileCopy(std::move(request));
                co_await std::move(copying);
            }
        };
    }
    if (!actionServices.confirm) {
        actionServices.confirm = [weakDialogs](QString title, QString content) -> QCoro::Task<std::optional<bool>> {
            const auto shown = weakDialogs.lock();
            // No answer is reported as an empty optional, which stays distinct from a refusal.
            if (shown == nullptr) {
                co_return std::nullopt;
            }
            auto asking = shown->confirm(std::move(title), std::move(content), std::nullopt, std::nullopt);
            const std::optional<bool> answer = co_await std::move(asking);
            co_return answer;
        };
    }
    if (!actionServices.details) {
        actionServices.details = [host = QPointer<DialogHost>(context_.dialogs)](const SdkPhotoRemote& photo) {
            if (host == nullptr) {
                return;
            }
            auto sdk = std::make_shared<PhotoDetailSdk>(photo);
            // The dialog and the load share one object, so the dialog is shown at once and the
            // details arrive in it later. The load is not awaited here.
            host->show(PhotoDetailWidget::dialogTag, [sdk, host] {
                return new PhotoDetailWidget(sdk, [host] {
                    if (host != nullptr) {
                        host->close(PhotoDetailWidget::dialogTag);
                    }
                });
            });
            auto loading = sdk->load();
            Q_UNUSED(loading)
        };
    }
    actions_ = std::make_shared<PhotoActions>(photos_, std::move(actionServices));

    // The header: the selection buttons and refresh after the title; the select-mode icon last.
    headerActions_ = new QWidget(this);
    auto* actionRow = new QHBoxLayout(headerActions_);
    actionRow->setContentsMargins(16, 0, 0, 0);
    actionRow->setSpacing(10);
    download_ = new PhotoSolidButton(QStringLiteral("dialog/icon_color_white_download"), {}, headerActions_);
    download_->setObjectName(QStringLiteral("photoDownload"));
    more_ = new PhotoMoreButton(photos_, actions_, context_.dialogs, headerActions_);
    cancel_ = new PhotoSolidButton({}, {}, headerActions_);
    cancel_->setObjectName(QStringLiteral("photoCancel"));
    refresh_ = new RefreshButtonWidget([this] { refresh(); }, headerActions_);
    actionRow->addWidget(download_);
    actionRow->addWidget(more_);
    actionRow->addWidget(cancel_);
    actionRow->addWidget(refresh_);
    actionRow->addStretch(1);
    // As high with the selection's buttons as with the refresh button: the page does not jump.
    headerActions_->setMinimumHeight(refresh_->sizeHint().height());
    headerActions_->hide();
    selectIcon_ = new SelectModeIcon([this] { photos_->setCreateAlbum(); }, this);
    // Stays hidden until takeHeaderTrailing() hands it over.
    selectIcon_->hide();
    connect(download_, &QPushButton::clicked, this, [this] { start(actions_->downloadSelection()); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // setCreateAlbum() toggles, so without this check Cancel could turn select mode on.
        if (photos_->isCreateAlbum()) {
            photos_->setCreateAlbum();
        }
    });

    // The content: the tabs and the phone filter, then the grid (or the empty view).
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 4, 24, 0);
    column->setSpacing(10);
    auto* bar = new QWidget(content);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    tabs_ = new PhotoTabBar(bar);
    machine_ = new MachineWidget(photos_, context_.dialogs, bar);
    barRow->addWidget(tabs_, 1);
    barRow->addWidget(machine_);
    column->addWidget(bar);
    body_ = new QStackedWidget(content);
    blank_ = new QWidget(body_);
    grid_ = new GroupedGridView(body_);
    grid_->setObjectName(QStringLiteral("photoGrid"));
    // The last column keeps the tiles' own gap from the scroll bar.
    grid_->setScrollBarGap(static_cast<int>(GroupedGridParameters {}.tileSpacing));
    grid_->verticalScrollBar()->setStyleSheet(SlimScrollBars::css(NasPalette::current().placeholder));
    // The grid owns both the model and the delegate, and the delegate keeps a reference to the
    // model, so neither should be replaced alone.
    model_ = new PhotoGridModel(photos_, grid_);
    grid_->setItemDelegate(new PhotoGridDelegate(*model_, images_.get(), grid_));
    grid_->setModel(model_);
    empty_ = new PhotoEmptyWidget(body_);
    failed_ = new ListEmptyState(QString(), body_);
    // The blank view is added first, and a stack shows its first page until told otherwise.
    for (QWidget* page : std::initializer_list<QWidget*> {blank_, grid_, empty_, failed_}) {
        body_->addWidget(page);
    }
    column->addWidget(body_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new MinSize(content, minWidth, minHeight, this));

    // The repository may already hold a type from earlier use, so the tab follows it. This runs
    // before the signal is connected, so it cannot start a reload.
    tabs_->setCurrent(PhotoTabBar::tabOf(photos_->typeIndex.value()));
    connect(tabs_, &PhotoTabBar::tabChosen, this, &Photo::chooseTab);
    connect(machine_, &MachineWidget::machineChosen, this, [this](const QString& name) {
        photos_->chooseMachine(name);
        start(refreshTab(false)); // select mode and the selection stay
    });
    // The grid reports clicks of other buttons too; they are ignored here.
    connect(grid_, &GroupedGridView::rowClicked, this, [this](int row, QPoint inRow, Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            clickRow(row, inRow);
        }
    });
    connect(grid_, &GroupedGridView::viewChanged, this, &Photo::refreshWanted);
    // A finished picture repaints the viewport, where the delegate can now draw it.
    connect(images_.get(), &ImageLoader::ready, grid_->viewport(), qOverload<>(&QWidget::update));
    connect(&photos_->selectedPaths, &Observable::changed, this, &Photo::followSelection);
    connect(&photos_->createAlbum, &Observable::changed, this, &Photo::followSelection);
    connect(&photos_->groupList, &Observable::changed, this, &Photo::followBody);
    connect(&photos_->loadFailed, &Observable::changed, this, &Photo::followBody);

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WindowShortcut); // a hidden page's shortcut does not fire
    connect(f5, &QShortcut::activated, this, &Photo::refresh);
    // Held weakly so that the event subscription does not keep the repository alive.
    const std::weak_ptr<RemoteRepository> weakPhotos = photos_;
    events_ = NasEventBus::on([weakPhotos](const NasEvent& event) {
        const bool changesIndex = dynamic_cast<const FileRemoveEvent*>(&event) != nullptr
                                  || dynamic_cast<const FileMoveEvent*>(&event) != nullptr;
        if (const auto photos = weakPhotos.lock(); changesIndex && photos != nullptr) {
            // The context is the repository, not the page. This reload bypasses refreshTab(), so
            // it neither counts as loading for the page nor ends select mode.
            QCoro::connect(photos->reloadData(), photos.get(), [](bool) {});
        }
    });
    // No observable has fired for this page yet, so the texts, buttons and body are brought up to
    // date by hand. followBody() reads the grid and the model, which must exist by now.
    retranslate();
    followSelection();
    followBody();
}

Photo::~Photo() = default;

// Hands out the icon once; later calls return null, as does a call after the icon was destroyed.
// The flag is needed because the pointer itself stays set after the handover.
QWidget* Photo::takeHeaderTrailing()
{
    if (trailingTaken_ || selectIcon_ == nullptr) {
        return nullptr;
    }
    trailingTaken_ = true;
    selectIcon_->show();
    return selectIcon_;
}

QWidget* Photo::selectModeIcon() const
{
    return selectIcon_;
}

QWidget* Photo::shownBody() const
{
    return body_->currentWidget();
}

void Photo::start(QCoro::Task<> task)
{
    // With the page as context, the final repaint is skipped if the page is destroyed before the
    // task ends.
    QCoro::connect(std::move(task), this, [this] { grid_->viewport()->update(); });
}

void Photo::refresh()
{
    start(refreshTab(true));
}

// Runs one counted reload. The body is updated before and after it, because the loading state
// decides between the blank view and the empty or failed one.
QCoro::Task<> Photo::refreshTab(bool leaveSelectMode)
{
    const PageGuard alive {this};
    // The coroutine's own reference keeps the repository alive through the reload, even if the
    // page is destroyed meanwhile.
    const std::shared_ptr<RemoteRepository> photos = photos_;
    // A count, not a flag: two overlapping reloads take it through 1, 2, 1, 0, so the first to
    // finish does not end the loading state of the second.
    ++loading_;
    followBody();
    if (leaveSelectMode && photos->isCreateAlbum()) {
        photos->setCreateAlbum();
    }
    auto loading = photos->reloadData();
    co_await std::move(loading);
    // After the wait the page may be gone, and the members below must not be touched then.
    if (!alive) {
        co_return;
    }
    --loading_;
    followBody();
}

void Photo::chooseTab(int tab)
{
    // Choosing the tab already shown neither reloads nor scrolls.
    if (tab == tabs_->current()) {
        return;
    }
    tabs_->setCurrent(tab);
    photos_->showTab(PhotoTabBar::typeIndexOf(tab));
    // The old offset belongs to the previous tab's list and means nothing in the new one.
    grid_->setScrollOffset(0);
    refresh();
}

// Sorts a click by what lies under it. On a header only the box reacts, and it picks the whole
// day. On a photo, select mode picks it; otherwise the hover square starts select mode with that
// photo, and the rest of the tile opens the preview.
void Photo::clickRow(int row, QPoint inRow)
{
    // This reference keeps the list valid below, even if a call on the repository replaces the
    // current one.
    const std::shared_ptr<const PhotoGroupList> grouped = photos_->groupList.value();
    const PhotoGroupList::Position position = grouped->at(row);
    // The row does not belong to the current list.
    if (position.group < 0) {
        return;
    }
    // Hit-testing needs the same size the row is painted with, so it comes from the grid's layout.
    const QSize size = grid_->visualRect(model_->index(row, 0)).size();
    if (position.isHeader()) {
        if (PhotoHeader::hitsBox(size, inRow, photos_->isCreateAlbum())) {
            photos_->selectItems(grouped->pathsOf(position.group));
            // Picking a day again can empty the selection, and an empty selection ends select
            // mode.
            if (photos_->selectedPaths.value().isEmpty() && photos_->isCreateAlbum()) {
                photos_->setCreateAlbum();
            }
        }
        return;
    }
    const QString path = grouped->photos().at(position.row).absolutePath();
    if (photos_->isCreateAlbum()) {
        photos_->selectItems({path});
        // Clicking the only selected photo removes it, which also leaves select mode.
        if (photos_->selectedPaths.value().isEmpty()) {
            photos_->setCreateAlbum();
        }
        return;
    }
    if (PhotoItemRemote::hit(size, inRow, false) == PhotoItemRemote::Part::hoverSquare) {
        photos_->setCreateAlbum();
        photos_->selectItems({path});
        return;
    }
    // The position's row counts photos, not grid rows with their headers, so it can serve directly
    // as the index into this list.
    openPreview(grouped->photos(), position.row);
}

void Photo::openPreview(const QList<SdkPhotoRemote>& list, int index)
{
    // A supplied opener replaces the built-in preview entirely.
    if (services_.openPreview) {
        services_.openPreview(list, index);
        return;
    }
    // The preview shares the page's dialogs, operations and transfers instead of making its own.
    PhotoPreview::open(context_, list, index, PhotoPreview::Tools {dialogs_, operations_, transfers_});
}

// Runs on a change of either the selection or the mode. The buttons depend on the selection alone
// and the icon on the mode alone, so select mode with nothing picked still shows the refresh
// button.
void Photo::followSelection()
{
    const bool any = !photos_->selectedPaths.value().isEmpty();
    download_->setVisible(any);
    more_->setVisible(any);
    cancel_->setVisible(any);
    // The selection's buttons take the refresh button's place (a refresh would end select mode).
    refresh_->setVisible(!any);
    // The icon may have been destroyed together with the header that took it; the cast then yields
    // null and the step is skipped.
    if (auto* icon = dynamic_cast<SelectModeIcon*>(selectIcon_.data())) {
        icon->follow(photos_->isCreateAlbum());
    }
    // The selection marks are painted by the delegate, not held in widgets, so they need a
    // repaint.
    grid_->viewport()->update();
}

// Any groups at all show the grid, even during a reload or after a failed one, so photos already
// loaded stay visible. Without groups, loading comes before failure and failure before empty.
void Photo::followBody()
{
    QWidget* shown = grid_;
    if (photos_->groupList.value()->isEmpty()) {
        if (isLoading()) {
            // Nothing is known yet, so the empty message is held back until the reload ends.
            shown = blank_;
        } else if (photos_->loadFailed.value() && photos_->photoList.isEmpty()) {
            shown = failed_;
        } else {
            shown = empty_;
        }
    }
    if (shown == empty_) {
        // Asked each time the empty view is chosen, as the answer may have changed since the page
        // was built.
        empty_->setCountry(services_.country());
    }
    body_->setCurrentWidget(shown);
    // A new group list can put other photos in the same rows without any scrolling, so the
    // pictures are asked for again here.
    refreshWanted();
}

// Gathers the pictures for the rows in and near the view, nearest need first. With rows 10 to 19
// in view and 6 to 23 within the margin, the order is 10 to 19, then 6 to 9, then 20 to 23.
void Photo::refreshWanted()
{
    if (images_ == nullptr) {
        return;
    }
    std::vector<ImageRequest> wanted;
    const auto [first, last] = grid_->visibleRows(wantedMargin);
    const std::shared_ptr<const PhotoGroupList> grouped = photos_->groupList.value();
    const qreal dpr = devicePixelRatioF();
    // The rows in view first, then those just beyond.
    const auto [shownFirst, shownLast] = grid_->visibleRows();
    const auto want = [&](int row) {
        const PhotoGroupList::Position position = grouped->at(row);
        // Headers have no picture, and a row outside the current list is passed over.
        if (position.group >= 0 && !position.isHeader()) {
            const QSize size = grid_->visualRect(model_->index(row, 0)).size();
            // The request carries the tile's size and the screen's pixel ratio, so a resize that
            // changes the tiles leads to different requests.
            wanted.push_back(PhotoItemRemote::imageOf(grouped->photos().at(position.row), size, dpr));
        }
    };
    if (shownFirst >= 0) {
        for (int row = shownFirst; row <= shownLast; ++row) {
            want(row);
        }
    }
    if (first >= 0) {
        for (int row = first; row <= last; ++row) {
            // If no row is in view both limits are -1, so each row within the margin passes this
            // test.
            if (row < shownFirst || row > shownLast) {
                want(row);
            }
        }
    }
    // Called even with an empty list, so the loader also learns that the grid needs nothing now.
    images_->want(grid_, wanted);
}

void Photo::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return; // the window came back, not the page
    }
    // Each visit shows the device's index afresh, and its phones.
    refresh();
    // The phones load separately from the photos, and neither waits for the other.
    QCoro::connect(photos_->loadMachineList(), this, [] {});
}

// Sets the texts held by the page's own widgets. It runs once at construction and again on each
// language change, so new fixed texts belong here.
void Photo::retranslate()
{
    const auto& texts = appTexts(this);
    download_->setText(texts.common().download());
    cancel_->setText(texts.common().cancel());
    for (QWidget* button : std::initializer_list<QWidget*> {download_, cancel_}) {
        // Another language can make a button wider or narrower, so the layout is told to read its
        // size hint again.
        button->updateGeometry();
    }
    failed_->setText(texts.common().operateionFailed());
}

void Photo::changeEvent(QEvent* event)
{
    // The tabs and the phone filter are not handled here; the filter reacts to the same event
    // itself.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
