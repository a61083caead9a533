/*
 * Runs the preview window around one entry view at a time. The list, index, rotation and viewed
 * pictures live in player_; the arrows ask its pager to jump, and the jump signal leads to
 * buildPage(), which replaces the view and refreshes the bar and title. The view reports whether
 * the full-size picture shows, and onOriginChanged() keeps that in isOrigin_ and rebuilds the bar
 * from it. Bar taps go through onAction() to PlayerSdk, whose signals are passed on to the service
 * callbacks. The destructor sends the viewed pictures to the history.
 */
#include "app/pages/preview/preview_page.h"

#include "app/pages/preview/photo_detail_sdk.h"
#include "app/pages/preview/photo_detail_widget.h"
#include "app/pages/preview/preview_action_bar.h"
#include "app/pages/preview/preview_entry_view.h"
#include "app/image_loader/preview_pictures.h"
#include "app/pages/preview/preview_rules.h"
#include "app/pages/video_player/player_events.h"
#include "app/util/app_texts.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/kit_event_bus.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_picture/raw/raw_image_processor.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/repository/thumbnail.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/struct/sdk_sync_records.h"
#include "nas_sdk/util/worker_context.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

Clock& clockOf(Clock* given)
{
    return given != nullptr ? *given : WorkerContext::current().clock();
}

// The parent must not be null: its pixel ratio is read to render the icon. The fill is the
// palette's surface colour at 80 % opacity.
QPushButton* lightButton(const QString& name, const QString& asset, QSize box, QSize icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(box);
    button->setCursor(Qt::PointingHandCursor);
    QColor fill = NasPalette::current().surface;
    fill.setAlphaF(0.8F);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 4px; background: %1; }")
                              .arg(cssColor(fill)));
    button->setIcon(AssetLoader::pixmap(asset, icon, parent->devicePixelRatioF()));
    button->setIconSize(icon);
    return button;
}

// Sends the pictures viewed and then tells the recent-files page, whatever the answer.
QCoro::Task<> sendHistory(std::function<QCoro::Task<SdkDummyResponse>(QList<SdkRecentHistoryPicture>)> send,
    QList<SdkRecentHistoryPicture> records)
{
    // Both parameters are taken by value, so they live in the coroutine itself. That matters
    // because the page starts this from its destructor and is gone before the answer arrives.
    auto sending = send(std::move(records));
    co_await std::move(sending);
    KitEventBus::fire(LatePageRefreshEvent {});
}

} // namespace

// Fills in what the entry views need to load pictures. Callbacks such as rename, copy, download
// and openPlayerWindow stay unset for the caller to supply; the constructor's handlers do nothing
// for those left empty. The history sender and the signed-in user get their defaults in the
// constructor.
PreviewPage::Services PreviewPage::defaultServices(DialogHost* dialogs, ControllerRegistry* controllers)
{
    Services services;
    services.dialogs = dialogs;
    services.controllers = controllers;
    services.view.pictures = PreviewPictures::current();
    services.view.raw = RawImageProcessor::current();
    services.view.fileInfo = [](QString path, std::optional<QString> uname) { return NasFS::fileInfo(std::move(path), std::move(uname)); };
    services.view.originAddress = [](QString path, QString owner) { return Thumbnail(path).origin(owner); };
    return services;
}

PreviewPage::PreviewPage(QList<PlayerEntry> items, int index, bool isFromFolder, Services services, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
    , isFromFolder_(isFromFolder)
    , player_(std::make_shared<PlayerSdk>(services_.player))
    , livp_(std::make_shared<LivpSdk>(services_.clipPlayer))
    , zoom_(clockOf(services_.clock))
{
    setObjectName(QStringLiteral("previewPage"));
    if (!services_.addPicToHistory) {
        services_.addPicToHistory = [](QList<SdkRecentHistoryPicture> pictures) { return NasMisc::addPicToHistory(std::move(pictures)); };
    }
    if (!services_.signedInUser) {
        services_.signedInUser = [] {
            // Without a user repository the name is empty rather than an error.
            const auto users = UserRepository::instance();
            return users != nullptr ? users->uname() : QString();
        };
    }
    if (services_.controllers != nullptr) {
        // The two controllers are registered under a scope of this page's own, which the
        // destructor releases. The guard covers just these two registrations.
        scope_ = services_.controllers->newScope();
        const ControllerRegistry::ScopeGuard registering(*services_.controllers, scope_);
        services_.controllers->put(player_);
        services_.controllers->put(livp_);
    }
    livp_->onInit();
    // Raw pointers: every entry view gets a copy of these services, so player_ and livp_ must
    // outlive view_. The destructor sees to that.
    services_.view.player = player_.get();
    services_.view.livp = livp_.get();
    if (!services_.view.openPlayer && services_.openPlayerWindow) {
        // The player is held weakly because each view copies this callback, and a strong reference
        // in a copy would lengthen the player's life. Once it has gone, the call does nothing.
        services_.view.openPlayer = [open = services_.openPlayerWindow, list = std::weak_ptr<PlayerSdk>(player_)](
                                        PlayerEntry entry, qint64 startSeconds) {
            if (const auto held = list.lock()) {
                open(held, std::move(entry), startSeconds);
            }
        };
    }

    pager_ = new QWidget(this);
    pager_->setObjectName(QStringLiteral("previewPager"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("previewTitle"));
    NasTextStyles::getWhiteStyle(16).applyTo(title_);
    close_ = lightButton(QStringLiteral("previewClose"), QStringLiteral("login/icon_black_close"), QSize(40, 40), QSize(25, 25), this);
    previous_ = lightButton(QStringLiteral("previewPrevious"), QStringLiteral("play/icon_black_previous_arrow"), QSize(60, 65),
        QSize(48, 48), this);
    next_ = lightButton(QStringLiteral("previewNext"), QStringLiteral("play/icon_black_next_arrow"), QSize(60, 65), QSize(48, 48), this);
    connect(close_, &QPushButton::clicked, this, &PreviewPage::closeRequested);
    connect(previous_, &QPushButton::clicked, this, [this] { previous(); });
    connect(next_, &QPushButton::clicked, this, [this] { next(); });

    connect(player_.get(), &PlayerSdk::closeRequested, this, &PreviewPage::closeRequested);
    connect(player_.get(), &PlayerSdk::menuCloseRequested, this, [this] {
        if (services_.dialogs != nullptr) {
            services_.dialogs->close(PreviewBottomActionBarWidget::moreTag);
        }
    });
    connect(player_.get(), &PlayerSdk::renameRequested, this, [this](const PlayerEntry& entry) {
        if (services_.rename) {
            services_.rename(entry);
        }
    });
    connect(player_.get(), &PlayerSdk::detailRequested, this, [this](const SdkPhotoRemote& photo) {
        if (services_.details) {
            services_.details(photo);
        } else {
            // The page's own details panel is the fallback when the caller supplies no handler.
            showDetails(photo);
        }
    });
    connect(player_.get(), &PlayerSdk::copyRequested, this, [this](const QString& path) {
        if (services_.copy) {
            services_.copy(path);
        }
    });
    connect(player_.get(), &PlayerSdk::downloadRequested, this, [this](const PlayerDownloadRequest& request) {
        if (services_.download) {
            services_.download(request);
        }
    });
    player_->renameTitle.bind(this, [this] { updateTitle(); });
    player_->titleOverride.bind(this, [this] { updateTitle(); });

    // Opening: an empty viewed list, a new zoom, the list and the starting page.
    player_->viewedPictures.clear();
    // An index out of range is pulled to the nearest entry: of 5 items, 9 becomes 4 and -1 becomes
    // 0. The empty list is handled apart because std::clamp needs its lower bound not above its
    // upper. The size must be read here, before items is moved away.
    const int start = items.isEmpty() ? 0 : std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    player_->currentIndex = start;
    player_->initPlayer(start, std::move(items));
    player_->pageController().attachView();
    connect(&player_->pageController(), &PreviewPager::jumpRequested, this, [this](int page) { buildPage(page); });
    // Connected after initPlayer(), so filling the list at the start does not build a page; the
    // buildPage(start) at the end does it once. An emptied list leaves the present view in place.
    connect(&player_->items, &Observable::changed, this, [this] {
        const int count = static_cast<int>(player_->items.value().size());
        if (count > 0) {
            // The pager's page: the list keeps it on the shown entry, or on its neighbour after a removal.
            const std::optional<double> shown = player_->pageController().page();
            const int page = shown.has_value() ? static_cast<int>(*shown) : player_->currentIndex.value();
            buildPage(std::clamp(page, 0, count - 1));
        }
    });
    // A new pager has neither a view attached nor this page's connection, so both are set up
    // again; without them the arrows would no longer change the page.
    connect(player_.get(), &PlayerSdk::pagerReplaced, this, [this] {
        player_->pageController().attachView();
        connect(&player_->pageController(), &PreviewPager::jumpRequested, this, [this](int page) { buildPage(page); });
    });
    buildPage(start);
}

// The history goes first, while player_ still holds the viewed list.
PreviewPage::~PreviewPage()
{
    addPicHistory();
    player_->currentIndex = 0;
    // Deleted by hand because Qt would delete child widgets only in the QWidget destructor, after
    // player_ and livp_ have been destroyed, and the view holds raw pointers to both.
    delete view_;
    view_ = nullptr;
    livp_->stop();
    if (services_.controllers != nullptr) {
        services_.controllers->releaseScope(scope_);
    }
}

QFuture<DialogResult> PreviewPage::open(QList<PlayerEntry> items, int index, bool isFromFolder, Services services)
{
    DialogHost* dialogs = services.dialogs;
    // With no host there is nowhere to show the page, so the caller gets a default-made future
    // without a result.
    if (dialogs == nullptr) {
        return {};
    }
    DialogOptions options;
    options.fillWindow = true;
    QColor backdrop = NasPalette::current().backdrop; // its black, at 90 %
    backdrop.setAlphaF(0.9F);
    options.backdrop = backdrop;
    options.clickMaskDismiss = false;
    const QPointer<DialogHost> host(dialogs);
    return dialogs->show(
        dialogTag,
        [items, index, isFromFolder, services, host] {
            auto* page = new PreviewPage(items, index, isFromFolder, services);
            // The close button and PlayerSdk both end in this signal. The host is held by a
            // QPointer, so a request that comes after the host is gone is ignored.
            QObject::connect(page, &PreviewPage::closeRequested, page, [host] {
                if (host != nullptr) {
                    host->close(dialogTag);
                }
            });
            return page;
        },
        options);
}

// Gives an empty entry when the index is outside the list, so callers have to test the result
// before using it.
PlayerEntry PreviewPage::currentEntry() const
{
    const QList<PlayerEntry>& list = player_->items.value();
    const int index = player_->currentIndex.value();
    return index >= 0 && index < list.size() ? list.at(index) : PlayerEntry();
}

void PreviewPage::buildPage(int index)
{
    const QList<PlayerEntry>& list = player_->items.value();
    if (list.isEmpty()) {
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    // Written before anything else is refreshed, because rebuildBar() and updateTitle() find their
    // entry through this index.
    player_->currentIndex = index;
    const PlayerEntry entry = list.at(index);
    // When the list changes around the shown entry, its view is kept along with its zoom and
    // loaded picture. For example, removing the first entry while the third is shown moves the
    // index from 2 to 1 but leaves the entry the same.
    if (view_ != nullptr && view_->entry() == entry) {
        rebuildBar();
        updateTitle();
        return;
    }
    delete view_;
    view_ = nullptr;
    delete emptyView_;
    emptyView_ = nullptr;
    // The full-size choice belongs to one picture: the new entry's view decides its own.
    isOrigin_ = false;
    // An entry of the family `other` gets a blank widget instead of a view, so view_ can be null
    // while the list has entries.
    if (PreviewRules::familyOf(entry) != PreviewRules::Family::other) {
        const QPointer<PreviewPage> self(this);
        view_ = new PreviewEntryView(
            entry, services_.view,
            [self](bool shown) {
                if (self != nullptr) {
                    self->onOriginChanged(shown);
                }
            },
            isOrigin_, pager_);
        // The pager has no layout, so a new view must be given its size here and again in
        // placeChildren().
        view_->setGeometry(pager_->rect());
        view_->show();
    } else {
        emptyView_ = new QWidget(pager_);
        emptyView_->setGeometry(pager_->rect());
        emptyView_->show();
    }
    // A single entry has nowhere to go, so the arrows are hidden.
    const bool several = list.size() > 1;
    previous_->setVisible(several);
    next_->setVisible(several);
    rebuildBar();
    updateTitle();
    placeChildren();
}

// The flag goes back to the view that reported it. This does not loop, since setOrigin() rebuilds
// the picture without reporting.
void PreviewPage::onOriginChanged(bool shown)
{
    isOrigin_ = shown;
    if (view_ != nullptr) {
        view_->setOrigin(shown);
    }
    rebuildBar();
}

// The actions depend on the entry, on isOrigin_ and on the signed-in user, so the bar is made anew
// when these may have changed instead of being updated. It is deleted at once, which is why a
// handler of the bar's own click must put this call off. Videos and an empty entry have no bar.
void PreviewPage::rebuildBar()
{
    delete bar_;
    bar_ = nullptr;
    const PlayerEntry entry = currentEntry();
    if (!entry || PreviewRules::isVideo(entry)) {
        return;
    }
    const QPointer<PreviewPage> self(this);
    bar_ = new PreviewBottomActionBarWidget(isFromFolder_, PreviewRules::isShowRemove(entry),
        PreviewRules::actions(entry, isOrigin_, services_.signedInUser()),
        [self](const FileAction& action) {
            if (self != nullptr) {
                self->onAction(action);
            }
        },
        services_.dialogs, this);
    bar_->show();
    placeChildren();
}

void PreviewPage::onAction(const FileAction& chosen)
{
    // The action belongs to the bar, which a full-size view rebuilds: keep a copy.
    const FileAction action = chosen;
    switch (action.type()) {
    case FileActionType::zoomIn:
        // The picture passed on is null while a RAW view shows or when the entry has no view.
        zoom_.onZoomTap(view_ != nullptr ? view_->image() : nullptr, true);
        break;
    case FileActionType::zoomOut:
        zoom_.onZoomTap(view_ != nullptr ? view_->image() : nullptr, false);
        break;
    case FileActionType::lookOrigin:
        isOrigin_ = true;
        if (view_ != nullptr) {
            view_->setOrigin(true);
        }
        // Not inside the bar's own click: it is deleted by the rebuild.
        QTimer::singleShot(0, this, [this] { rebuildBar(); });
        break;
    default:
        break;
    }
    // Reached by every action, including the zoom steps and the full-size request handled above.
    auto acting = player_->doFileAction(action);
    Q_UNUSED(acting)
}

// A rename takes precedence over the entry's own title, which is kept in pageTitle_ and shows
// again once renameTitle is cleared.
QString PreviewPage::shownTitle() const
{
    const QString renamed = player_->renameTitle.value();
    return renamed.isEmpty() ? pageTitle_ : renamed;
}

// Titles come from the preview rules first, and for chat messages from the path. If neither
// applies, pageTitle_ keeps its value.
void PreviewPage::updateTitle()
{
    if (const std::optional<QString> title = PreviewRules::titleOf(currentEntry())) {
        pageTitle_ = *title;
    } else if (const auto* message = PlayerEntries::chatMessage(currentEntry())) {
        pageTitle_ = PlayerSdk::getRobotTitle(message->absolutePath());
    }
    title_->setText(shownTitle());
}

void PreviewPage::toast(const QString& text) const
{
    if (services_.dialogs != nullptr && services_.dialogs->toasts() != nullptr) {
        services_.dialogs->toasts()->enqueue(text);
    }
}

void PreviewPage::previous()
{
    const int index = player_->currentIndex.value();
    if (index <= 0) {
        toast(appTexts(this).login().onTheFirstOne());
        return;
    }
    // The new title and the rotation are shared by all pages, so they are reset before the jump.
    // Otherwise a picture turned by 90 degrees would make its neighbour open turned as well, since
    // a new view starts from the shared rotation.
    player_->renameTitle = QString();
    player_->rotation = 0.0;
    player_->pageController().jumpToPage(index - 1);
}

void PreviewPage::next()
{
    const int index = player_->currentIndex.value();
    // With 5 entries, index 4 stops here. An empty list stops too, as its size less one is -1.
    if (index >= player_->items.value().size() - 1) {
        toast(appTexts(this).login().onTheLastOne());
        return;
    }
    player_->renameTitle = QString();
    player_->rotation = 0.0;
    player_->pageController().jumpToPage(index + 1);
}

// Nothing is sent when no picture was viewed or when isPlayPoster is set. The list is cleared once
// its records are made, so a second call would not send them again.
void PreviewPage::addPicHistory()
{
    if (player_->viewedPictures.isEmpty() || player_->isPlayPoster) {
        return;
    }
    QList<SdkRecentHistoryPicture> records;
    for (const PlayerEntry& entry : player_->viewedPictures) {
        if (const PlayableItem* item = entry.playable()) {
            records.append(SdkRecentHistoryPicture::create(item->uname(), item->absolutePath(), item->livp()));
        }
    }
    player_->viewedPictures.clear();
    auto sending = sendHistory(services_.addPicToHistory, std::move(records));
    Q_UNUSED(sending)
}

void PreviewPage::showDetails(const SdkPhotoRemote& photo)
{
    if (services_.dialogs == nullptr) {
        return;
    }
    // Shared with the dialog's builder, because this method returns while the panel still needs
    // it.
    auto sdk = std::make_shared<PhotoDetailSdk>(photo, services_.view.fileInfo);
    const QPointer<DialogHost> host(services_.dialogs);
    services_.dialogs->show(PhotoDetailWidget::dialogTag, [sdk, host] {
        auto* panel = new PhotoDetailWidget(sdk, [host] {
            if (host != nullptr) {
                host->close(PhotoDetailWidget::dialogTag);
            }
        });
        return panel;
    });
    auto loading = sdk->load();
    Q_UNUSED(loading)
}

// Lays the children out by hand, as the page has no layout. It has to run after a resize and
// whenever the view or the bar is replaced; either may be null.
void PreviewPage::placeChildren()
{
    const QRect whole = rect();
    pager_->setGeometry(whole);
    if (view_ != nullptr) {
        view_->setGeometry(pager_->rect());
    }
    if (emptyView_ != nullptr) {
        emptyView_->setGeometry(pager_->rect());
    }
    // On a page 1000 wide with the 40-wide close button, closeLeft is 864 and the title is 810
    // wide, ending 8 before the button. In a very narrow window the title's width stops at 0
    // instead of going negative.
    const int closeLeft = whole.width() - 46 - 50 - close_->width();
    close_->move(closeLeft, 50);
    title_->setGeometry(46, 50, qMax(0, closeLeft - 46 - 8), close_->height());
    const int middle = (whole.height() - previous_->height()) / 2;
    previous_->move(46, middle);
    next_->move(whole.width() - 46 - next_->width(), middle);
    if (bar_ != nullptr) {
        // The bar takes the width of its content before it is centred: 400 wide on a page of 1000,
        // it starts at 300. Its lower edge stays 50 above the page's.
        bar_->adjustSize();
        bar_->move((whole.width() - bar_->width()) / 2, whole.height() - 50 - bar_->height());
        bar_->raise();
    }
    // Raised last so that the title and buttons stay above the pager and a newly made bar, and the
    // buttons can be clicked.
    title_->raise();
    close_->raise();
    previous_->raise();
    next_->raise();
}

void PreviewPage::resizeEvent(QResizeEvent* /*event*/)
{
    placeChildren();
}

void PreviewPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The bar is made again so that its actions are asked for anew under the new language.
    if (event->type() == QEvent::LanguageChange) {
        rebuildBar();
    }
}
