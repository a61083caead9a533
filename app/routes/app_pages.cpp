/*
 * Assembles the route table as a tree of RouteEntry values. The helpers at the top create an entry
 * with a placeholder page and then put the real page factory in its place, so a forgotten factory
 * shows up as a placeholder and not as an empty page. pages() works from the leaves upwards: child
 * lists are finished first and then moved into their parents, the home entry last of these. The
 * user holder is shared by the guards and by the pages that ask for it, so all of them see the
 * same sign-in state.
 */
#include "app/routes/app_pages.h"

#include "app/pages/cloud/baidu_cloud_page.h"
#include "app/pages/cloud/cloud_page.h"
#include "app/pages/cloud/mobile_cloud_page.h"
#include "app/pages/extent/browser_extension_page.h"
#include "app/pages/home/home.h"
#include "app/pages/login/login.h"
#include "app/pages/login_internal/account_reset_pwd_widget.h"
#include "app/pages/login_internal/login_internal_history.h"
#include "app/pages/login_internal/login_internal_page.h"
#include "app/pages/login_internal/login_internal_scan_page.h"
#include "app/pages/mine/mine_account_page.h"
#include "app/pages/mine/mine_message_page.h"
#include "app/pages/mine/user_control_page.h"
#include "app/pages/music/music_player_page.h"
#include "app/pages/nas_list/nas_list_page.h"
#include "app/pages/not_found/not_found_page.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/poster/all/all_list_page.h"
#include "app/pages/poster/detail/film_detail_page.h"
#include "app/pages/poster/detail/film_meta_data_page.h"
#include "app/pages/poster/detail/pack_info_list_page.h"
#include "app/pages/poster/help_page.h"
#include "app/pages/poster/language/poster_language_page.h"
#include "app/pages/poster/scrape/poster_add_scrape_page.h"
#include "app/pages/poster/tags/tags_list_page.h"
#include "app/pages/poster/poster_page.h"
#include "app/pages/setting/share/samba_route_page.h"
#include "app/pages/setting/share/share_tab_page.h"
#include "app/pages/search/search_page.h"
#include "app/pages/setting/device/device_manager_page.h"
#include "app/pages/setting/setting_home_page.h"
#include "app/pages/sync/sync.h"
#include "app/pages/wx_robot/wx_robot_page.h"
#include "app/routes/home_binding.h"
#include "app/routes/route_auth_middleware.h"

#include <map>

namespace {
using Middlewares = std::vector<std::shared_ptr<RouteMiddleware>>;

// Builds the common form of an entry. `pageName` serves only the placeholder, so it has no effect
// once the caller assigns `entry.page`. Without further arguments the entry slides in from the
// right and has neither middlewares nor children of its own.
RouteEntry page(const QString& path, const QString& pageName, RouteTransition transition = RouteTransition::fromRight,
    Middlewares middlewares = {}, std::vector<RouteEntry> children = {})
{
    RouteEntry entry;
    entry.path = path;
    entry.page = PlaceholderPage::factory(pageName);
    entry.transition = transition;
    entry.middlewares = std::move(middlewares);
    entry.children = std::move(children);
    return entry;
}

RouteEntry browserExtension()
{
    RouteEntry entry = page(QStringLiteral("/browserExtension"), QStringLiteral("BrowserExtensionPage"));
    // Replaces the placeholder that page() has just set; path and transition stay.
    entry.page = BrowserExtensionPage::factory();
    return entry;
}

// The chat assistant's messages.
RouteEntry wxRobotPage()
{
    RouteEntry entry = page(QStringLiteral("/wxRobot"), QStringLiteral("WxRobotPage"));
    entry.page = WxRobotPage::factory();
    return entry;
}

// The folder sync page as a route of its own, with its way back.
RouteEntry syncPage()
{
    RouteEntry entry = page(QStringLiteral("/sync"), QStringLiteral("Sync"));
    // The lambda captures nothing and builds a new Sync with default services each time the route
    // asks for its page.
    entry.page = [](const RouteContext& context) -> QWidget* {
        return new Sync(context.page(), Sync::Services {}, Sync::Placement::route);
    };
    return entry;
}

// Takes the children by value, so that the caller can move a finished list in. They must have
// their own page factories by then, as only the parent's page is set here.
RouteEntry cloudDrives(std::vector<RouteEntry> children)
{
    RouteEntry entry = page(QStringLiteral("/cloud"), QStringLiteral("CloudPage"), RouteTransition::fromRight, {}, std::move(children));
    entry.page = CloudPage::factory();
    return entry;
}

// `Home` opened on one of its side entries (2 the file page, 6 offline downloads).
RouteEntry home(const QString& path, int index, const std::shared_ptr<UserRepository>& users,
    const AppPages::HomeFactory& factory, std::vector<RouteEntry> children = {})
{
    // Each home route gets a RouteAuthMiddleware of its own around the shared user holder, so a
    // visitor who is not signed in is sent to /login.
    RouteEntry entry = page(path, QStringLiteral("Home %1").arg(index), RouteTransition::none,
        {std::make_shared<RouteAuthMiddleware>(users)}, std::move(children));
    // Index and factory are captured by value because the entry outlives this call. The index is
    // the only thing that makes two home routes open differently.
    entry.page = [index, factory](const RouteContext& context) -> QWidget* {
        QWidget* widget = factory(index, context);
        // Records the side entry on the widget itself, where it can be read without knowing the
        // widget's class. The factory must therefore return a widget and not null.
        widget->setProperty("homeIndex", index);
        return widget;
    };
    entry.bindings = {std::make_shared<HomeBinding>()};
    return entry;
}
} // namespace

AppPages::HomeFactory AppPages::homeWindow(const std::shared_ptr<UserRepository>& users)
{
    // Captures the shared pointer by value, so the user holder lives at least as long as the
    // returned factory.
    return [users](int index, const RouteContext& context) -> QWidget* { return new Home(index, context, users); };
}

std::vector<RouteEntry> AppPages::pages(const std::shared_ptr<UserRepository>& users, HomeFactory homeFactory)
{
    // An empty std::function counts as "none given"; calling it later would throw, so the default
    // is filled in before any entry copies it.
    if (!homeFactory) {
        homeFactory = homeWindow(users);
    }
    // Both lambdas make a new middleware list at each call. They capture `users` by reference,
    // which is enough because they are used only within this function, while each middleware keeps
    // its own shared pointer.
    const auto guard = [&users] { return Middlewares {std::make_shared<RouteAuthMiddleware>(users)}; };
    const auto admin = [&users] { return Middlewares {std::make_shared<AdminRouteMiddleware>(users)}; };

    std::vector<RouteEntry> cloudChildren {
        page(QStringLiteral("/baiduCloud"), QStringLiteral("BaiduCloudPage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/mobileCloud"), QStringLiteral("MobileCloudPage"), RouteTransition::fromRight, guard()),
    };
    // The factories are assigned by position: front() is the first entry of the list above and
    // back() the last. An entry added at the end, or a changed order, would give a page to the
    // wrong path.
    cloudChildren.front().page = BaiduCloudPage::factory();
    cloudChildren.back().page = MobileCloudPage::factory();
    // Each of these children carries its own guard, because their parent /posterPage is created
    // below without one.
    std::vector<RouteEntry> posterChildren {
        page(QStringLiteral("/addScrape"), QStringLiteral("PosterAddScrapePage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/scrapeHelp"), QStringLiteral("HelpPage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/posterLanguage"), QStringLiteral("PosterLanguagePage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/filmDetail"), QStringLiteral("FilmDetailPage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/metaPage"), QStringLiteral("FilmMetaDataPage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/posterAll"), QStringLiteral("AllListPage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/contentPage"), QStringLiteral("DetailContentPage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/packListPage"), QStringLiteral("PackInfoListPage"), RouteTransition::fromRight, guard()),
        page(QStringLiteral("/tagListPage"), QStringLiteral("TagsListPage"), RouteTransition::fromRight, guard()),
    };
    // Factories for the children above, keyed by path. The keys must match the entries letter for
    // letter, since a path that is not found simply keeps its placeholder and nothing reports it.
    const std::map<QString, PageFactory> libraryPages {{QStringLiteral("/posterAll"), AllListPage::factory()},
        {QStringLiteral("/tagListPage"), TagsListPage::factory()}, {QStringLiteral("/filmDetail"), FilmDetailPage::factory()},
        {QStringLiteral("/metaPage"), FilmMetaDataPage::factory()}, {QStringLiteral("/packListPage"), PackInfoListPage::factory()},
        {QStringLiteral("/contentPage"), DetailContentPage::factory()}};
    // Gives every child its real page. The paths are distinct, so at most one of the four
    // assignments applies to each child, and their order does not matter. /filmDetail, for
    // example, misses the first test, is found in the map and then fails the last two.
    for (RouteEntry& child : posterChildren) {
        if (child.path == QLatin1String("/scrapeHelp")) {
            child.page = HelpPage::factory();
        }
        if (const auto found = libraryPages.find(child.path); found != libraryPages.end()) {
            child.page = found->second;
        }
        if (child.path == QLatin1String("/addScrape")) {
            child.page = PosterAddScrapePage::factory();
        }
        if (child.path == QLatin1String("/posterLanguage")) {
            child.page = PosterLanguagePage::factory();
        }
    }
    // From here on each child of /home is built as a local entry, given its page and moved into
    // the list further down.
    RouteEntry mineAccount = page(QStringLiteral("/mineAccount"), QStringLiteral("MineAccountPage"));
    mineAccount.page = MineAccountPage::factory();
    RouteEntry setting = page(QStringLiteral("/setting"), QStringLiteral("SettingHomePage"));
    // This page gets the user holder itself, as do the Samba and share pages below.
    setting.page = SettingHomePage::factory(users);
    // The admin guard sends a visitor without a sign-in to /login and a signed-in user who is not
    // an administrator to /home. /deviceManager below uses it as well.
    RouteEntry userControl = page(QStringLiteral("/userControl"), QStringLiteral("UserControlPage"),
        RouteTransition::fromRight, admin());
    userControl.page = UserControlPage::factory();
    RouteEntry deviceManager = page(QStringLiteral("/deviceManager"), QStringLiteral("DeviceManagerPage"),
        RouteTransition::fromRight, admin());
    deviceManager.page = DeviceManagerPage::factory();
    RouteEntry search = page(QStringLiteral("/search"), QStringLiteral("SearchPage"));
    search.page = SearchPage::factory();
    RouteEntry musicPlayer = page(QStringLiteral("/musicPlayer"), QStringLiteral("MusicPlayerPage"));
    musicPlayer.page = MusicPlayerPage::factory();
    RouteEntry sambaPage = page(QStringLiteral("/sambaPage"), QStringLiteral("SambaPage"));
    sambaPage.page = samba_route::SambaPage::factory(users);
    RouteEntry sharePage = page(QStringLiteral("/sharePage"), QStringLiteral("ShareTabPage"));
    sharePage.page = ShareTabPage::factory(users);
    RouteEntry mineMsg = page(QStringLiteral("/mineMsg"), QStringLiteral("MineMessagePage"));
    mineMsg.page = MineMessagePage::factory();
    // The locals are moved from here and must not be used afterwards. /posterPage is created in
    // place and still has its placeholder at this point.
    std::vector<RouteEntry> homeChildren {
        std::move(mineAccount),
        std::move(setting),
        std::move(userControl),
        std::move(deviceManager),
        std::move(sambaPage),
        std::move(sharePage),
        std::move(mineMsg),
        wxRobotPage(),
        browserExtension(),
        std::move(search),
        syncPage(),
        cloudDrives(std::move(cloudChildren)),
        page(QStringLiteral("/posterPage"), QStringLiteral("PosterPage"), RouteTransition::fromRight, {}, std::move(posterChildren)),
        std::move(musicPlayer),
    };

    // Sets the one page that is still missing, searching by path so that the position in the list
    // does not matter.
    for (RouteEntry& child : homeChildren) {
        if (child.path == QLatin1String("/posterPage")) {
            child.page = PosterPage::factory();
        }
    }

    std::vector<RouteEntry> table;
    // Only /home receives the children, and the list is used up by this move. /file opens the same
    // side entry without any children.
    table.push_back(home(QStringLiteral("/home"), 2, users, homeFactory, std::move(homeChildren)));
    table.push_back(home(QStringLiteral("/file"), 2, users, homeFactory));
    // Two paths lead to the same side entry, so a change to one of them usually concerns the other
    // too.
    table.push_back(home(QStringLiteral("/aria2"), 6, users, homeFactory));
    table.push_back(home(QStringLiteral("/onlinedown"), 6, users, homeFactory));
    // The device list is entered twice, here as a child of /login and further down as a top-level
    // route. They are separate entries with the same factory, so a guard or transition set on one
    // does not reach the other.
    RouteEntry nasListChild = page(QStringLiteral("/nasList"), QStringLiteral("NasListPage"));
    nasListChild.page = NasListPage::factory();
    // The sign-in routes carry no guard: RouteAuthMiddleware redirects to /login, and guarding
    // that route with it would send a signed-out visitor back to the same place again and again.
    RouteEntry login = page(QStringLiteral("/login"), QStringLiteral("Login"), RouteTransition::none, {},
        {std::move(nasListChild)});
    login.page = Login::factory();
    table.push_back(std::move(login));
    RouteEntry internalLogin = page(QStringLiteral("/loginInternal"), QStringLiteral("LoginInternalPage"));
    internalLogin.page = LoginInternalPage::factory();
    table.push_back(std::move(internalLogin));
    RouteEntry internalScan = page(QStringLiteral("/loginInternalScan"), QStringLiteral("LoginInternalScanPage"));
    internalScan.page = LoginInternalScanPage::factory();
    table.push_back(std::move(internalScan));
    RouteEntry internalHistory = page(QStringLiteral("/loginInternalHistory"), QStringLiteral("LoginInternalHistory"));
    internalHistory.page = LoginInternalHistory::factory();
    table.push_back(std::move(internalHistory));
    RouteEntry nasList = page(QStringLiteral("/nasList"), QStringLiteral("NasListPage"));
    nasList.page = NasListPage::factory();
    table.push_back(std::move(nasList));
    RouteEntry accountReset = page(QStringLiteral("/accountResetPwd"), QStringLiteral("AccountResetPwdWidget"));
    accountReset.page = AccountResetPwdWidget::factory();
    table.push_back(std::move(accountReset));
    return table;
}

// Kept out of the table that pages() returns, so the caller has to hand it to the router
// separately. It has a page of its own as well as a middleware that answers every route with a
// redirect to /home.
RouteEntry AppPages::unknownRoute()
{
    RouteEntry entry;
    entry.path = QStringLiteral("/404");
    entry.page = [](const RouteContext& context) -> QWidget* { return new NotFoundPage(context); };
    entry.middlewares = {std::make_shared<PageNotFound>()};
    return entry;
}
