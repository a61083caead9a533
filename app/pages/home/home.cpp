/*
 * Builds the main window: a side menu, a stack with one holder per menu entry, a connection bar
 * and a floating music player. The constructor puts the shared controllers into the registry
 * first, because start() hands them to the menu and to the pages. A tap in the menu reaches
 * onItemTap, which opens a route, launches docker or calls showPage; showPage creates a page on
 * its first visit and afterwards only switches the stack. The menu and the player lie outside the
 * layouts, so placeMenu positions them by hand after each resize.
 */
#include "app/pages/home/home.h"

#include "app/pages/download/download.h"
#include "app/pages/favorite/favorite_page.h"
#include "app/pages/share/share.h"
#include "app/pages/file/file_page.h"
#include "app/pages/file/usb_model.h"
#include "app/pages/file_lists/header_actions.h"
#include "app/pages/home/device_connection.h"
#include "app/pages/home/floating_frame.h"
#include "app/pages/music/music_mini_view.h"
#include "app/pages/music/music_play_manager.h"
#include "app/pages/home/home_connection_bar.h"
#include "app/pages/home/home_sdk.h"
#include "app/pages/home/side_entry_title.h"
#include "app/pages/home/side_menu.h"
#include "app/pages/home/side_menu_items.h"
#include "app/pages/home/task_activity.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/photo/photo.h"
#include "app/pages/photo/remote_repository.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/recent/recent_page.h"
#include "app/pages/search/search_sdk.h"
#include "app/pages/sync/sync.h"
#include "app/pages/trash/trash_page.h"
#include "app/pages/widgets/top_header/top_header_widget.h"
#include "nas_router/router.h"
#include "app/util/app_center_dialogs.h"
#include "app/util/app_center_util.h"
#include "app/util/device_switch_state.h"
#include "nas_task/controller/task_file_opt_sdk.h"
#include "nas_task/controller/task_sdk.h"
#include "nas_task/pages/task_page.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/widgets/min_size.h"
#include "app/util/app_texts.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/notification/notification_state.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_sdk/util/worker_context.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
ControllerRegistry& registryOf(const RouteContext& context)
{
    // A context without its own registry shares the global one; the constructor and the destructor
    // must both come through here to reach the same one.
    return context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
}
} // namespace

Home::Home(int index, const RouteContext& context, std::shared_ptr<UserRepository> users, QWidget* parent)
    : QWidget(parent)
    , index_(std::clamp(index, 0, SideEntry::count - 1))
    , context_(context)
    , users_(std::move(users))
    , row_(new QHBoxLayout(this))
    , menuSlot_(new QWidget(this))
{
    setObjectName(QStringLiteral("home"));
    ControllerRegistry& registry = registryOf(context_);
    // The search outlives its route: its query and results show again on the next visit.
    registry.put(std::make_shared<SearchSdk>());
    // The task centre's controllers come first: the side menu's task row follows them.
    const auto transfers = TaskSdk::registerIn(registry);
    const auto fileOperations = TaskFileOptSdk::registerIn(registry);
    // The controllers the pages share; each one's start hook runs as it is put.
    DeviceSdk::registerIn(registry);
    registry.put(std::make_shared<UsbModel>());
    strategy_ = WorkerContext::current().instances().find<StrategyModel>();
    // The agent started by HomeSdk shows its dialogs on this window's overlay.
    appCenterView_ = std::make_shared<AppCenterDialogs>(context_.dialogs);
    AppCenterUtil::instance().setView(appCenterView_);
    homeSdk_ = registry.put(std::make_shared<HomeSdk>(users_));
    tasks_ = registry.put(std::make_shared<TaskActivity>());
    // Needs tasks_ from the line above, since it writes the present state into it at once.
    followTasks(transfers, fileOperations);
    notifications_ = new NotificationState(*this);
    // Comes last: the side menu made there receives strategy_, homeSdk_ and tasks_.
    start();
}

Home::~Home()
{
    AppCenterUtil::instance().clearView(appCenterView_.get());
    // The photo timeline's holder lives as long as this window, across the page's visits.
    registryOf(context_).remove<RemoteRepository>({}, true);
    // The window's music goes with it; a later window makes a new player.
    if (MusicPlayManager::hasInstance()) {
        // A destructor cannot suspend, so the result of dispose is not waited for.
        auto disposing = MusicPlayManager::instance().dispose(true);
        Q_UNUSED(disposing)
    }
}

void Home::leaveForLogin()
{
    // After this notice: the navigation deletes this window.
    QTimer::singleShot(0, this, [this] {
        if (Router* router = context_.router) {
            router->replaceAll(QStringLiteral("/login"));
        }
    });
}

void Home::start()
{
    // Back to sign-in when the stored user goes while this window shows a signed-in user.
    hadUser_ = users_ != nullptr && users_->isLogin();
    if (users_ != nullptr) {
        // A notifier reports later changes only, which is why hadUser_ is read beforehand. The
        // returned object must be kept in a member, as destroying it ends the notification.
        userNotifier_ = users_->bindableUserInfo().addNotifier([this] {
            if (users_->isLogin()) {
                hadUser_ = true;
                return;
            }
            if (!hadUser_) {
                return;
            }
            // Cleared before anything else, so a second notice without a user returns above and
            // neither navigates twice nor connects twice to the device switch.
            hadUser_ = false;
            // A change of device empties the row for a moment: look again once it has ended.
            if (DeviceSwitchState::instance().running()) {
                // Judged by the user present when the switch ends: a new one keeps the window,
                // none leads to sign-in. The single-shot connection is gone afterwards, so later
                // switches do not run it again.
                connect(&DeviceSwitchState::instance(), &DeviceSwitchState::finished, this, [this] {
                    if (users_->isLogin()) {
                        hadUser_ = true;
                    } else {
                        leaveForLogin();
                    }
                }, Qt::SingleShotConnection);
                return;
            }
            leaveForLogin();
        });
        users_->initWebSocketFunction();
    }

    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // Just reserves room in the row. The menu itself is a child of the window laid over this slot
    // by placeMenu, so it can change width without the pages being laid out at each step.
    menuSlot_->setFixedWidth(SideMenu::expandedWidth + SideMenu::handleWidth);
    row_->addWidget(menuSlot_);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The empty second member leaves the check to DeviceConnection's default. Nothing is checked
    // until start() at the end of this method.
    connection_ = new DeviceConnection(DeviceConnection::Services {ServerManager::instance().get(), {}}, this);
    connectionBar_ = new HomeConnectionBar(connection_, this);
    column->addWidget(connectionBar_);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("homePageView"));
    // Every entry gets a holder, even before its page exists, so entry i sits at stack index i and
    // showPage can pass its index straight to setCurrentIndex.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        auto* holder = new QWidget(pages_);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        slots_[i] = holder;
        pages_->addWidget(holder);
    }
    column->addWidget(pages_, 1);
    row_->addLayout(column, 1);

    currentIndex_ = index_;
    // Made before the first showPage, which also marks the shown entry in the menu.
    menu_ = new SideMenu(currentIndex_, [this](int tapped) { onItemTap(tapped); },
        SideMenu::Services {users_, strategy_, homeSdk_, tasks_, context_.dialogs, context_.router, context_.controllers},
        this);
    connect(menu_, &SideMenu::settled, this, [this](int width) {
        // The pages are laid out once, for the final width.
        menuSlot_->setFixedWidth(width + SideMenu::handleWidth);
    });
    showPage(currentIndex_);

    auto* frame = new FloatingFrame(this);
    player_ = frame;
    frame->hide();
    // The callback may run after the router has gone; the QPointer is null then and the tap does
    // nothing.
    const QPointer<Router> router(context_.router);
    auto* mini = new MusicMiniView(
        MusicPlayManager::instance(),
        [router] {
            if (router) {
                router->push(QStringLiteral("/home/musicPlayer"));
            }
        },
        frame);
    // The frame takes the mouse for dragging and passes on only real taps, which the mini view
    // then handles.
    connect(frame, &FloatingFrame::tapped, mini, &MusicMiniView::tap);
    connect(mini, &MusicMiniView::shownChanged, frame, [frame](bool shown) {
        frame->setVisible(shown);
        if (shown) {
            // Also raises the frame, so it appears above the pages and the menu.
            frame->keepInside();
        }
    });
    // The signal tells of changes only, so the value already in force is applied once here.
    frame->setVisible(MusicPlayManager::instance().showMiniView.value());

    showDiskFullDialog();
    // The window may have no resize event for a while, so the menu and the player get their first
    // position here.
    placeMenu();
    connection_->start();
}

// Copies the activity of two task controllers into tasks_, where the side menu reads it. Either
// controller may be null, and its flag then stays as it was.
void Home::followTasks(const std::shared_ptr<TaskSdk>& transfers, const std::shared_ptr<TaskFileOptSdk>& fileOperations)
{
    if (transfers != nullptr) {
        // Guards the controller without owning it: the lambda does not prolong its life, and a
        // controller that has gone counts as not running.
        QPointer<TaskSdk> source(transfers.get());
        const auto update = [this, source] { tasks_->transfersRunning.set(source && source->running.value()); };
        connect(&transfers->running, &Observable::changed, this, update);
        // Takes over the state from before the connection was made.
        update();
    }
    if (fileOperations != nullptr) {
        QPointer<TaskFileOptSdk> source(fileOperations.get());
        // File operations count as running for as long as their list holds an entry.
        const auto update = [this, source] { tasks_->fileOperationsRunning.set(source && !source->taskList.isEmpty()); };
        connect(&fileOperations->taskList, &Observable::changed, this, update);
        update();
    }
}

QWidget* Home::pageAt(int index) const
{
    if (index < 0 || index >= SideEntry::count) {
        return nullptr;
    }
    // Null until the entry's first visit, and null again if the page has been destroyed.
    return built_[static_cast<std::size_t>(index)];
}

int Home::builtPageCount() const
{
    return static_cast<int>(std::count_if(built_.begin(), built_.end(), [](const QPointer<QWidget>& page) { return !page.isNull(); }));
}

// The index must lie between 0 and SideEntry::count - 1, as it is not tested here: the constructor
// clamps it and onItemTap refuses others.
void Home::showPage(int index)
{
    const auto slot = static_cast<std::size_t>(index);
    // A page is built on its first visit and then kept, so it still has its state when the user
    // comes back. Entries that open outside the view build nothing.
    if (!SideEntry::opensOutsideView(index) && built_[slot].isNull()) {
        QWidget* page = nullptr;
        if (index == SideEntry::offlineDownload) {
            page = new Download(context_, users_, strategy_, slots_[slot]);
        } else if (index == SideEntry::file) {
            page = new FilePage(context_, slots_[slot]);
        } else if (index == SideEntry::task) {
            page = new TaskPage(context_, slots_[slot]);
        } else if (index == SideEntry::sync) {
            page = new Sync(context_.page(), slots_[slot]);
        } else if (index == SideEntry::recent) {
            page = new RecentPage(context_, slots_[slot]);
        } else if (index == SideEntry::favorite) {
            page = new FavoritePage(context_, slots_[slot]);
        } else if (index == SideEntry::recycle) {
            page = new TrashPage(context_, slots_[slot]);
        } else if (index == SideEntry::share) {
            page = new Share(context_, slots_[slot]);
        } else if (index == SideEntry::photo) {
            page = new Photo(context_, slots_[slot]);
        } else {
            // Takes every entry not named above, so a new entry shows a placeholder until it gets
            // a branch of its own.
            page = new PlaceholderPage(SideEntry::pageName(index), context_, PlaceholderPage::Placement::insideHome,
                slots_[slot]);
        }
        // The pages hosted here that have no header of their own yet get the common one above
        // them, with the entry's title at its left (the file page and the offline downloads
        // bring their own).
        if (index != SideEntry::offlineDownload && index != SideEntry::file) {
            TopHeaderWidget::Options options;
            options.padding = QMargins(24, 12, 16, 8);
            // A page with buttons of its own puts them after the title.
            auto* withActions = dynamic_cast<HeaderActions*>(page);
            QWidget* actions = withActions != nullptr ? withActions->takeHeaderActions() : nullptr;
            // Captured by value because the header may call this after showPage has returned.
            // Adding actions to the row makes it a child of leading, which then owns it.
            options.leading = [index, actions](int /*width*/) -> QWidget* {
                if (actions == nullptr) {
                    return new SideEntryTitle(index);
                }
                auto* leading = new QWidget;
                auto* row = new QHBoxLayout(leading);
                row->setContentsMargins(0, 0, 0, 0);
                row->addWidget(new SideEntryTitle(index, leading));
                row->addWidget(actions, 1);
                return leading;
            };
            if (auto* photo = dynamic_cast<Photo*>(page)) {
                options.trailing = photo->takeHeaderTrailing();
            }
            auto* header = new TopHeaderWidget(context_.page(), users_, strategy_, std::move(options), slots_[slot]);
            header->setObjectName(QStringLiteral("homePageHeader"));
            header->setTabContent(page);
            // Added before the page, so the header sits above it in the holder's column.
            slots_[slot]->layout()->addWidget(header);
        }
        // The sync table needs more than the smallest window leaves beside the menu: it
        // scrolls sideways there instead of widening the window.
        slots_[slot]->layout()->addWidget(
            index == SideEntry::sync ? new MinSize(page, Sync::minimumPageWidth, std::nullopt, slots_[slot]) : page);
        // Remembers the page itself and not the MinSize around it, so pageAt gives the Sync page
        // for that entry.
        built_[slot] = page;
    }
    currentIndex_ = index;
    pages_->setCurrentIndex(index);
    if (menu_ != nullptr) {
        menu_->setSelectedIndex(index);
    }
}

void Home::onItemTap(int index)
{
    if (index < 0 || index >= SideEntry::count) {
        return;
    }
    if (homeSdk_ != nullptr) {
        // Set for every valid tap, including entries that open elsewhere, so it can differ from
        // currentIndex_.
        homeSdk_->selectedIndex.set(index);
    }
    if (index == SideEntry::poster || index == SideEntry::cloud) {
        if (Router* router = context_.router) {
            // For the poster entry this pushes /home/posterPage, for the cloud entry /home/cloud.
            router->push(QStringLiteral("/home") + (index == SideEntry::poster ? QStringLiteral("/posterPage") : QStringLiteral("/cloud")));
        }
        if (menu_ != nullptr) {
            // The stack has not moved, so the highlight goes back to the page still in view.
            menu_->setSelectedIndex(currentIndex_);
        }
        return;
    }
    if (index == SideEntry::docker) {
        if (homeSdk_ != nullptr) {
            homeSdk_->launchDocker();
        }
        // As above, launching docker leaves the shown page and its highlight as they were.
        if (menu_ != nullptr) {
            menu_->setSelectedIndex(currentIndex_);
        }
        return;
    }
    showPage(index);
}

void Home::showDiskFullDialog()
{
    if (users_ == nullptr || !users_->isDiskFull()) {
        return;
    }
    // start() runs inside the constructor, so the dialog waits for the event loop. Its answer is
    // ignored, as the empty callback shows.
    QTimer::singleShot(0, this, [this] {
        const auto& common = appTexts(this).common();
        DialogUtil::showCommonNormalDialog(common.warning(), common.diskIsFullReplaceDisk(), {}, this,
            [](std::optional<bool>) { });
    });
}

void Home::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMenu();
}

void Home::placeMenu()
{
    if (menu_ != nullptr) {
        // The height is the window's own, and the width includes the handle beside the menu.
        menu_->setGeometry(0, 0, menu_->shownWidth() + SideMenu::handleWidth, height());
        // The pages are siblings of the menu, so it has to be raised to stay on top of them.
        menu_->raise();
    }
    if (player_ != nullptr) {
        // Position 0,0 stands for not placed yet and puts the player 24 pixels from the bottom
        // right corner. In a window of 1000 x 700 that is x = 1000 - 218 - 24 = 758 and y = 700 -
        // 66 - 24 = 610.
        if (player_->pos().isNull()) {
            player_->move(width() - FloatingFrame::playerWidth - 24, height() - FloatingFrame::playerHeight - 24);
        }
        // Runs after the menu was raised, so the player ends up above it. It also pulls the player
        // back when the window has shrunk.
        static_cast<FloatingFrame*>(player_)->keepInside();
    }
}
