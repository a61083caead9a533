// The screen tour: signed in to the fake device on loopback, opens every route of the
// application's table, every entry of the home window's side menu and the pop-ups and dialogs
// that open without changing anything, and writes <name>_<en|zh>_<min|max>.png of each into
// NAS_SHOT_DIR (skipped without it; run under Xvfb, see `make screens`). A screen that does not
// open is named in the output and skipped; every wait is bounded.
#include "tests/app/home/home_test_support.h"
#include "tests/app/screen_tour/screen_tour_routes.h"
#include "tests/app/screen_tour/screen_tour_widgets.h"

#include "app/pages/file/file_context_menu.h"
#include "app/pages/file/file_explorer.h"
#include "app/pages/home/home.h"
#include "app/pages/home/more_icon_widget.h"
#include "app/pages/home/side_menu_items.h"
#include "app/pages/mine/user_control_page.h"
#include "app/pages/mine/user_member_row.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "app/pages/photo/grouped_grid_view.h"
#include "app/pages/photo/machine_widget.h"
#include "app/pages/poster/detail/detail_arguments.h"
#include "app/pages/poster/scrape/poster_add_scrape_page.h"
#include "app/pages/poster/tags/tags_list_page.h"
#include "app/pages/setting/setting_entries.h"
#include "app/pages/setting/setting_home_page.h"
#include "app/pages/widgets/context_menu/context_menu.h"
#include "app/pages/wx_robot/wx_robot_item_widget.h"
#include "app/pages/wx_robot/wx_robot_page.h"
#include "app/startup/app_main.h"
#include "app/util/app_language.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/widgets/translation_select.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_sdk/network/nas_endpoints_settings.h"
#include "nas_task/pages/task_tab_bar.h"
#include "tests/support/fake_device/chat_endpoints.h"
#include "tests/support/fake_device/cloud_endpoints.h"
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/fake_device/media_detail_endpoints.h"
#include "tests/support/fake_device/media_library_endpoints.h"
#include "tests/support/fake_device/member_endpoints.h"
#include "tests/support/fake_device/photo_index_endpoints.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTabBar>

#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace {

using namespace home_test;
using namespace std::chrono_literals;
using screen_tour::clickChild;
using screen_tour::visibleChild;

// The longest one wait for an idle screen may take, in milliseconds.
constexpr int kSettleMs = 4000;

struct Size {
    const char* name;
    QSize size;
};

// The smallest size must stay first: openTourWindow() and shoot() take front() as the size a
// screen opens at and returns to.
const std::vector<Size>& sizes()
{
    static const std::vector<Size> all {{"min", QSize(AppMain::minimumWidth, AppMain::minimumHeight)},
        {"max", QSize(1920, 1080)}};
    return all;
}

// A pop-up or dialog of the tour: the route it opens over (with these arguments, when given) and
// what opens it (false: not there). One that shows a dialog, a menu or a route is shot only when
// it did; the others (a tab) change the screen in place.
struct Opener {
    // Becomes the first part of the picture's file name, so it must differ from those of the other
    // openers and routes.
    QString name;
    QString route;
    std::function<bool(QWidget& shown, Router& navigator)> open;
    // Without a value, argumentsOf() supplies the route's usual arguments. Any value given here
    // replaces them whole.
    std::optional<QVariant> arguments = std::nullopt;
    bool opensSomething = true;
};

bool clickButton(QWidget& window, const QString& objectName)
{
    return clickChild(window, objectName);
}

// Null when the page on top is not the home window, so callers have to check.
Home* homeOf(Router& router)
{
    return qobject_cast<Home*>(router.currentPage());
}

// SetUp fills the fake device, the test opens one window per language, and the four tour functions
// walk its screens. Each of them goes through openRoute(), settle() and shoot(), and report()
// collects what was left out. `language` and the window must be set before the first shot.
class ScreenTour : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        folder = qEnvironmentVariable("NAS_SHOT_DIR");
        // The skip ends SetUp before anything below is made. TearDown still runs then, and its
        // resets do nothing on empty members.
        if (folder.isEmpty()) {
            GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
        }
        library.emplace(device, 40);
        // Built on the library's catalogue, so the library has to be there first; TearDown takes
        // the two down in the opposite order.
        detail.emplace(device, library->catalog());
        photos = std::make_unique<PhotoIndexEndpoints>(device, 120);
        chat = std::make_unique<ChatEndpoints>(device, 12);
        members = std::make_unique<MemberEndpoints>(device);
        members->seedDemo();
        seedFiles();
        offerDevices();
    }

    // Devices for the device lists: two found on the local network (answered on loopback, never
    // a multicast group) and three in the cloud's account lists.
    void offerDevices()
    {
        // Has to be up before the settings are written, because its port is one of them.
        responder = std::make_unique<DiscoveryResponder>(DiscoveryResponder::Record {});
        ASSERT_TRUE(responder->isBound());
        {
            // The block lets go of the settings store as soon as the three values are written.
            auto store = SettingsStore::open(settingsPath());
            ASSERT_TRUE(store.ok());
            ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::groupKey, QStringLiteral("127.0.0.1")));
            ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, QString::number(responder->port())));
            ASSERT_TRUE(store.value()->writeText(NasEndpointsSettings::signingKeyKey, QStringLiteral("tour-signing-key")));
        }
        // The cloud's device lists are signed requests: the key, on the addresses read already.
        const std::shared_ptr<NasEndpoints> endpoints = NasEndpoints::current();
        // A copy is changed and put back whole, so the addresses already in use are kept and only
        // the signing key differs.
        NasEndpointsSettings signing = endpoints->settings();
        signing.signingKey = QStringLiteral("tour-signing-key");
        endpoints->use(signing);
        // Answers with an empty list, so the cloud offers no devices on the same network and the
        // three made below come from the account lists alone.
        cloud->addRoute(HttpMethod::get, PathPattern::exact("/tools/getSameNetNasList"),
            [](const DeviceRequest&) { return DeviceEnvelope::success(nlohmann::ordered_json {{"nasL", nlohmann::ordered_json::array()}}); },
            RouteOptions {RouteAccess::open});
        cloudApi.emplace(*portal);
        // `online` is 1 or 0; the three records mix both, so the lists show connected and
        // disconnected devices side by side.
        const auto entry = [](const std::string& sn, int online, const std::string& model) {
            return nlohmann::ordered_json {{"sn", sn}, {"phone_name", "owner-" + sn}, {"email", ""},
                {"phone", "+8613800138000"}, {"admin_phone", "no"}, {"nas_model", model}, {"online", online},
                {"create_time", "2024-05-01 10:00:00"}};
        };
        const nlohmann::ordered_json devices = nlohmann::ordered_json::array(
            {entry("FAKE00000000001", 1, "Dravik 1"), entry("FAKE00000000002", 0, "Dravik 1 PRO"), entry("FAKE00000000003", 1, "Q8 Home")});
        // The same three devices go into both lists.
        cloudApi->setDevices(devices, devices);
    }

    void TearDown() override
    {
        // Widgets go before the controllers they use, with the events drained in between so that
        // deferred deletions are done. The endpoint helpers have routes on the device, so they are
        // released only after the base has finished.
        window.reset();
        drainEvents();
        controllers.clear();
        HomeTest::TearDown();
        members.reset();
        chat.reset();
        photos.reset();
        detail.reset();
        library.reset();
        cloudApi.reset();
        responder.reset();
    }

    void seedFiles()
    {
        // Each path lies below the device's root and its folders are made on the way:
        // "/Pictures/Trip/IMG_100.jpg" also creates Pictures and Trip.
        for (const char* path : {"/Documents/Report 2024.pdf", "/Documents/notes.txt", "/Music/song.mp3",
                 "/Pictures/Trip/IMG_100.jpg"}) {
            const QString local = device.rootPath() + QString::fromLatin1(path);
            QDir().mkpath(QFileInfo(local).path());
            QFile file(local);
            if (file.open(QIODevice::WriteOnly)) {
                // 4096 filler bytes give each file a size to list; the content does not match the
                // file's type.
                file.write(QByteArray(4096, 'x'));
            }
        }
    }

    // The id must be in the catalogue, since the first record of the answer is taken without a
    // check.
    SdkFilmsDetailList record(qint64 id) { return SdkFilmsDetailList(library->catalog().filmsDetail({id}).at(0)); }

    // The arguments of the routes that need some: the library's first film or series.
    QVariant argumentsOf(const QString& path)
    {
        const QString base = QStringLiteral("/home/posterPage/");
        const SdkFilmsDetailList film = record(1000);
        const QVariant deviceList = NasListRules::argumentMap(
            QStringLiteral("13800138000"), QString(), QString(), QString(), NasListRules::fromLogin);
        // Built anew on each call. Two of the keys are spelled out, and the others add the page's
        // name to `base`.
        const std::map<QString, QVariant> table {
            {QStringLiteral("/nasList"), deviceList},
            {QStringLiteral("/login/nasList"), deviceList},
            {base + QStringLiteral("filmDetail"), DetailArguments::of(film, 0, FilmStatus::recent)},
            {base + QStringLiteral("metaPage"), QVariantMap {{QStringLiteral("data"), QVariant::fromValue(film)}}},
            {base + QStringLiteral("contentPage"), QVariantMap {{QStringLiteral("data"), QVariant::fromValue(film)}}},
            {base + QStringLiteral("packListPage"), QVariantMap {{QStringLiteral("data"),
                QVariant::fromValue(record(MediaDetailEndpoints::seriesId(MediaDetailEndpoints::seriesSizes().front())))}}},
            {base + QStringLiteral("posterAll"), 2},
            {base + QStringLiteral("tagListPage"), QVariantMap {{QStringLiteral("tagType"), 2}, {QStringLiteral("focusIndex"), 0}}},
        };
        const auto found = table.find(path);
        // A route outside the table gets an invalid QVariant, which means no arguments.
        return found == table.end() ? QVariant() : found->second;
    }

    // The window as the root view makes it: the overlay, and the routes inside every table's
    // provider (the kit's too, so that its texts follow the language).
    void openTourWindow(const QString& route)
    {
        window = std::make_unique<QWidget>();
        window->resize(sizes().front().size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Comes before the router, which takes the dialog host in its constructor.
        DialogHost* dialogs = DialogHost::install(window.get());
        // Made without a parent: it travels inside the providers into the window and goes with it,
        // so `router` is valid only until window.reset().
        router = new Router(controllers, dialogs);
        // Without animations a picture cannot catch a page half way through its transition.
        router->setAnimationsEnabled(false);
        QWidget* wrapped = router;
        // Each provider wraps the result of the one before. With providers A and B the router ends
        // up inside A, A inside B, and B inside the kit's own provider.
        for (const auto& provider : appTextProviders()) {
            wrapped = provider(wrapped);
        }
        wrapped = new nas_core::TranslationProvider(wrapped);
        wrapped->setParent(window.get());
        layout->addWidget(wrapped);
        // The overlay was installed before the pages were added and would lie beneath them;
        // raising it puts dialogs on top again.
        dialogs->raise();
        // The table and the unknown route have to be in place before openInitial() looks for its
        // route.
        router->addRoutes(AppPages::pages(repository));
        router->setUnknownRoute(AppPages::unknownRoute());
        router->openInitial(route);
        window->show();
        drainEvents();
    }

    // Lets what the screen started run for a bounded time.
    void settle()
    {
        drainEvents();
        // A screen that is still busy after the limit is only noted in the output; the tour goes
        // on and takes it as it is.
        if (!QTest::qWaitFor([this] { return idleNow(); }, kSettleMs)) {
            std::cout << "[ screen tour ] still busy after " << kSettleMs << " ms" << std::endl;
        }
        // Moves the test clock, so delays of up to a second that run on it are over before the
        // picture is taken.
        clock.advance(1s);
        QTest::qWait(200); // pictures decode off the UI thread
        drainEvents();
    }

    // Takes one screen at each size. The name "file" in English gives "file_en_min.png" and
    // "file_en_max.png" in the folder.
    void shoot(const QString& name)
    {
        for (const Size& size : sizes()) {
            window->resize(size.size);
            // The new size can start another layout or further loads, so the screen settles again
            // before each grab.
            settle();
            const QString file = QStringLiteral("%1/%2_%3_%4.png").arg(folder, name, language, QLatin1String(size.name));
            if (!window->grab().save(file)) {
                report(name, QStringLiteral("could not write ") + file);
            }
        }
        // The next screen then opens at the same small size as this one did.
        window->resize(sizes().front().size);
        // Counts screens, not files: one call adds 1, although it writes a picture for each size.
        ++shots;
    }

    // Prints the reason at once and keeps the name for the summary at the end. It does not fail
    // the test.
    void report(const QString& name, const QString& why)
    {
        std::cout << "[ screen tour ] " << name.toStdString() << ": " << why.toStdString() << std::endl;
        skipped.push_back(name);
    }

    // Opens `path` through its prefixes, as a user would reach it; false when it did not open.
    bool openRoute(const QString& path, const std::optional<QVariant>& given = std::nullopt)
    {
        const QVariant arguments = given.value_or(argumentsOf(path));
        const QStringList prefixes = screen_tour::prefixesOf(path);
        // Starts a new stack, so nothing of the screen before remains. Only the last prefix gets
        // the arguments: for "/home/setting", "/home" opens without any and the push of
        // "/home/setting" carries them.
        router->replaceAll(prefixes.front(), prefixes.size() == 1 ? arguments : QVariant());
        // Every step settles, so a page has finished its loads before the next one covers it.
        settle();
        for (qsizetype i = 1; i < prefixes.size(); ++i) {
            router->push(prefixes.at(i), i + 1 == prefixes.size() ? arguments : QVariant());
            settle();
        }
        // A redirect or an unknown name leaves another route on top, so comparing the names
        // detects both.
        if (router->currentName() != path) {
            report(screen_tour::shotName(path), QStringLiteral("did not open (the top route is \"%1\")").arg(router->currentName()));
            return false;
        }
        return true;
    }

    // A dialog or a menu over the window, or another route than `route`.
    bool somethingOpened(const QString& route) const
    {
        // Meant to be asked after settle(), with `route` being the name that was on top before the
        // opener ran. A push counts as an opening too, because it changes that name.
        const DialogHost* dialogs = DialogHost::instance();
        return (dialogs != nullptr && dialogs->openCount() > 0) || visibleChild<ContextMenu>(*window) != nullptr
            || router->currentName() != route;
    }

    void closeDialogs()
    {
        if (window != nullptr) {
            // Menus are handled apart, because the dialog count below does not tell whether one is
            // open.
            screen_tour::dismissMenus(*window);
            drainEvents();
        }
        DialogHost* dialogs = DialogHost::instance();
        // At most ten rounds, so a dialog that does not close cannot hold up the tour. The events
        // are drained after each one, before the count is read again.
        for (int i = 0; dialogs != nullptr && dialogs->openCount() > 0 && i < 10; ++i) {
            dialogs->closeTop();
            drainEvents();
        }
    }

    // The language pop-up of a screen that has one.
    void shootLanguagePopup(const QString& name)
    {
        auto* select = visibleChild<TranslationSelect>(*window);
        // Having no language selector is normal for a screen, so this is not reported as skipped.
        if (select == nullptr) {
            return;
        }
        select->showDialog();
        settle();
        shoot(name + QStringLiteral("_language"));
        closeDialogs();
    }

    void tourRoutes()
    {
        // Read from the same table the router was given, so a route added to the application joins
        // the tour by itself.
        for (const QString& path : screen_tour::routePaths(AppPages::pages(repository))) {
            const QString name = screen_tour::shotName(path);
            // openRoute() has already reported the reason.
            if (!openRoute(path)) {
                continue;
            }
            shoot(name);
            shootLanguagePopup(name);
            // Also clears what the screen opened by itself, which would otherwise lie over the
            // next route.
            closeDialogs();
        }
    }

    // The home window's side entry `index`, reached from the file page; false when it did not open.
    bool openSide(int index)
    {
        // Opening the file page again before each entry gives every one the same starting point.
        if (!openRoute(QStringLiteral("/file"))) {
            return false;
        }
        Home* home = homeOf(*router);
        if (home == nullptr) {
            return false;
        }
        // Chooses the entry by its index through the home window's own handler, without looking
        // for the item on the screen.
        home->onItemTap(index);
        settle();
        return true;
    }

    void tourSideEntries()
    {
        for (int index = 0; index < SideEntry::count; ++index) {
            // These entries do not show a page inside the home window, so there is nothing to
            // shoot and nothing to report.
            if (SideEntry::opensOutsideView(index)) {
                continue;
            }
            const QString name = QStringLiteral("home_side_%1").arg(SideEntry::pageName(index));
            if (!openSide(index)) {
                report(name, QStringLiteral("the home window did not open"));
                continue;
            }
            shoot(name);
            if (index == SideEntry::task) {
                shootTaskTabs(name);
            }
        }
    }

    // The task centre's further tabs, each chosen by its button.
    void shootTaskTabs(const QString& name)
    {
        const QList<TaskTabButton*> buttons = window->findChildren<TaskTabButton*>();
        // Tab 0 is already in the entry's own picture, so the loop starts at 1. The names count
        // from one: the second button gives "_tab2".
        for (qsizetype tab = 1; tab < buttons.size(); ++tab) {
            const QPointer<TaskTabButton> button(buttons.at(tab));
            if (button == nullptr || !button->isVisibleTo(window.get())) {
                continue;
            }
            button->click();
            settle();
            shoot(QStringLiteral("%1_tab%2").arg(name).arg(tab + 1));
        }
    }

    SettingHomePage* shownSettings() { return visibleChild<SettingHomePage>(*window); }

    // The settings window with the page of `entry` chosen; null when either is not there.
    QWidget* chooseSetting(SettingEntry entry)
    {
        // Three things end in null: no settings window, an entry this window does not offer, or a
        // window that is gone after the choice.
        SettingHomePage* settings = shownSettings();
        if (settings == nullptr) {
            return nullptr;
        }
        // choose() takes a position in the window's own list, not the entry, so the entry is
        // looked up there first.
        const qsizetype index = settings->entries().indexOf(entry);
        if (index < 0) {
            return nullptr;
        }
        settings->choose(static_cast<int>(index));
        settle();
        // Looked up again because settling runs events, and the window found before may have been
        // replaced by then.
        settings = shownSettings();
        return settings != nullptr ? settings->currentPage() : nullptr;
    }

    // Chooses tab `tab` of the first tab bar shown on `page`; false when there is none.
    bool chooseTab(QWidget& page, int tab)
    {
        auto* bar = visibleChild<QTabBar>(page);
        // With two tabs, 0 and 1 are accepted and 2 is refused.
        if (bar == nullptr || tab >= bar->count()) {
            return false;
        }
        bar->setCurrentIndex(tab);
        settle();
        return true;
    }

    // Every further tab of the tab bars shown on `page`.
    void shootTabs(QWidget& page, const QString& name)
    {
        // Choosing a tab runs events that may destroy the page. The guarded pointer then turns
        // null, and the function returns before it goes on to the next bar.
        const QPointer<QWidget> alive(&page);
        for (const QPointer<QTabBar> bar : page.findChildren<QTabBar*>()) {
            if (bar == nullptr || !bar->isVisibleTo(window.get())) {
                continue;
            }
            // The tab already shown is in the page's own picture, so it is left out. With three
            // tabs and the first one shown, "_tab2" and "_tab3" are written.
            const int first = bar->currentIndex();
            // The bar is checked before every step, since settling after the last tab may have
            // removed it.
            for (int tab = 0; bar != nullptr && tab < bar->count(); ++tab) {
                if (tab == first || !bar->isTabEnabled(tab)) {
                    continue;
                }
                bar->setCurrentIndex(tab);
                settle();
                shoot(QStringLiteral("%1_tab%2").arg(name).arg(tab + 1));
            }
            // Puts the bar back on its first choice, so that the next bar is shot with the page as
            // it was found.
            if (bar != nullptr) {
                bar->setCurrentIndex(first);
                settle();
            }
            if (alive == nullptr) {
                return;
            }
        }
    }

    // Each page of the settings window, and each tab of its pages.
    void tourSettings()
    {
        if (!openRoute(QStringLiteral("/home/setting"))) {
            return;
        }
        SettingHomePage* settings = shownSettings();
        if (settings == nullptr) {
            report(QStringLiteral("setting"), QStringLiteral("the settings window is not on the screen"));
            return;
        }
        for (const SettingEntry entry : settings->entries()) {
            const QString name = QStringLiteral("setting_") + settingPageName(entry);
            QWidget* page = chooseSetting(entry);
            // A page that does not open is reported under its own name, and the remaining entries
            // are still visited.
            if (page == nullptr) {
                report(name, QStringLiteral("its page did not open"));
                continue;
            }
            shoot(name);
            // Comes after the page's own picture, since it switches the page's tabs.
            shootTabs(*page, name);
        }
    }

    // Opens the dialog behind the shown child `child` of a settings page (on its tab `tab`, when
    // given).
    bool openInSettings(SettingEntry entry, std::optional<int> tab, const QString& child)
    {
        QWidget* page = chooseSetting(entry);
        // The tab is chosen before the child is looked for, because only a child that is shown can
        // be clicked and the button may sit on another tab.
        if (page == nullptr || (tab && !chooseTab(*page, *tab))) {
            return false;
        }
        return clickChild(*page, child);
    }

    // The user management page of the settings window, and the name of its first member who is
    // not the administrator ("" when there is none).
    std::pair<UserControlPage*, QString> settingsMember()
    {
        // Callers have to check both parts: a null page means that the page did not open, and an
        // empty name with a valid page means that the administrator is the only member.
        auto* page = qobject_cast<UserControlPage*>(chooseSetting(SettingEntry::userControl));
        if (page == nullptr) {
            return {nullptr, QString()};
        }
        for (const UserMemberRow* row : page->rows()) {
            if (!row->member().isAdmin()) {
                return {page, row->member().name()};
            }
        }
        return {page, QString()};
    }

    // The context menu of the file list's first entry.
    bool openFileMenu(QWidget& shown)
    {
        auto* explorer = visibleChild<FileExplorer>(shown);
        if (explorer == nullptr) {
            return false;
        }
        // Opened for entry 0 at the middle of the list, whatever position that entry has on the
        // screen.
        explorer->openMenu(0, explorer->mapToGlobal(explorer->rect().center()), false);
        settle();
        // A visible menu row is the proof of success, not the call above, which may show nothing.
        return visibleChild<FileMenuRow>(shown) != nullptr;
    }

    // The file menu's row `row`, chosen.
    bool chooseFileRow(QWidget& shown, FileMenuRules::Row row)
    {
        if (!openFileMenu(shown)) {
            return false;
        }
        for (FileMenuRow* offered : shown.findChildren<FileMenuRow*>()) {
            // Rows are compared by their kind and not by their text, so the same opener works in
            // both languages.
            if (offered->row() == row && offered->isVisibleTo(&shown)) {
                offered->click();
                return true;
            }
        }
        // The menu does not offer this row, so it is closed again and the caller reports the
        // opener.
        screen_tour::dismissMenus(shown);
        return false;
    }

    // A left click on the first picture of the photo grid.
    static bool openFirstPhoto(QWidget& shown)
    {
        auto* grid = visibleChild<GroupedGridView>(shown, QStringLiteral("photoGrid"));
        // The click goes to row 1, so a model with fewer than two rows has no picture to open.
        if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() < 2) {
            return false;
        }
        const QRect tiles = grid->visualRect(grid->model()->index(1, 0));
        // Takes the tiles as squares as high as their row: with a height of 160 the click lands 80
        // right and 80 down from the corner, in the middle of the first tile.
        const QPoint first = tiles.topLeft() + QPoint(tiles.height() / 2, tiles.height() / 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, first);
        return true;
    }

    // Openers that need the fixture's helpers. Their functions capture `this`, so the list must
    // not outlive the fixture. Those for the photo and share entries name "/file" as their route
    // because openSide() starts there as well.
    std::vector<Opener> moreOpeners()
    {
        using Row = FileMenuRules::Row;
        const QString files = QStringLiteral("/file");
        const QString settings = QStringLiteral("/home/setting");
        std::vector<Opener> more {
            {QStringLiteral("file_context_menu"), files, [this](QWidget& shown, Router&) { return openFileMenu(shown); }},
            {QStringLiteral("photo_machine_menu"), files,
                [this](QWidget& shown, Router&) {
                    if (!openSide(SideEntry::photo)) {
                        return false;
                    }
                    auto* machines = visibleChild<MachineWidget>(shown);
                    if (machines != nullptr) {
                        machines->openMenu();
                    }
                    // True says only that the widget was there; tourDialogs() checks afterwards
                    // whether a menu came up.
                    return machines != nullptr;
                }},
            {QStringLiteral("share_add_dialog"), files,
                [this](QWidget& shown, Router&) { return openSide(SideEntry::share) && clickChild(shown, QStringLiteral("addShareButton")); }},
            {QStringLiteral("photo_viewer"), files,
                [this](QWidget& shown, Router&) { return openSide(SideEntry::photo) && openFirstPhoto(shown); }},
            {QStringLiteral("setting_account_help"), settings,
                [this](QWidget&, Router&) { return openInSettings(SettingEntry::account, std::nullopt, QStringLiteral("accountHelp")); }},
            {QStringLiteral("setting_new_user"), settings,
                [this](QWidget&, Router&) {
                    return openInSettings(SettingEntry::userControl, std::nullopt, QStringLiteral("userControlNewUser"));
                }},
            {QStringLiteral("setting_member_remark"), settings,
                [this](QWidget&, Router&) {
                    const auto [page, name] = settingsMember();
                    // Without a member besides the administrator nothing is opened, and returning
                    // false gets the opener reported.
                    if (page != nullptr && !name.isEmpty()) {
                        page->openRemark(name);
                    }
                    return page != nullptr && !name.isEmpty();
                }},
            {QStringLiteral("setting_member_removal"), settings,
                [this](QWidget&, Router&) {
                    const auto [page, name] = settingsMember();
                    if (page != nullptr && !name.isEmpty()) {
                        page->openRemoval(name);
                    }
                    return page != nullptr && !name.isEmpty();
                }},
            {QStringLiteral("setting_power_off"), settings,
                [this](QWidget&, Router&) { return openInSettings(SettingEntry::deviceManager, 1, QStringLiteral("powerOffButton")); }},
            {QStringLiteral("setting_restart"), settings,
                [this](QWidget&, Router&) { return openInSettings(SettingEntry::deviceManager, 1, QStringLiteral("restartButton")); }},
            {QStringLiteral("setting_time_machine_size"), settings,
                [this](QWidget&, Router&) { return openInSettings(SettingEntry::sharing, 0, QStringLiteral("timeMachineSetSize")); }},
            {QStringLiteral("setting_dlna_folders"), settings,
                [this](QWidget&, Router&) { return openInSettings(SettingEntry::sharing, 1, QStringLiteral("dlnaVisibleFolders")); }},
            {QStringLiteral("wxRobot_card_menu"), QStringLiteral("/home/wxRobot"),
                [](QWidget& shown, Router&) {
                    // The wait below runs events that may remove the page. The guarded pointer
                    // turns null then, which also ends the wait early.
                    const QPointer<WxRobotPage> page = visibleChild<WxRobotPage>(shown);
                    // The cards come with the first page of messages.
                    const bool listed = QTest::qWaitFor([&page] { return page == nullptr || !page->cards().isEmpty(); }, kSettleMs);
                    // The result is not needed: after a timeout the list of cards is simply empty,
                    // and the opener gives up below.
                    Q_UNUSED(listed)
                    const QList<WxRobotItemWidget*> cards = page != nullptr ? page->cards() : QList<WxRobotItemWidget*>();
                    if (cards.isEmpty()) {
                        return false;
                    }
                    page->openMenu(cards.first()->id(), cards.first()->mapToGlobal(cards.first()->rect().center()));
                    return true;
                }},
            {QStringLiteral("poster_tag_dialog"), QStringLiteral("/home/posterPage/tagListPage"),
                [](QWidget& shown, Router&) {
                    auto* page = visibleChild<TagsListPage>(shown);
                    if (page != nullptr) {
                        page->openFilterDialog();
                    }
                    return page != nullptr;
                }},
            {QStringLiteral("poster_quality_dialog"), QStringLiteral("/home/posterPage/tagListPage"),
                [](QWidget& shown, Router&) {
                    // The same steps as for poster_tag_dialog. The two differ in the arguments of
                    // their route, which here include a pageType of 1.
                    auto* page = visibleChild<TagsListPage>(shown);
                    if (page != nullptr) {
                        page->openFilterDialog();
                    }
                    return page != nullptr;
                },
                QVariant(QVariantMap {{QStringLiteral("tagType"), 2}, {QStringLiteral("focusIndex"), 0}, {QStringLiteral("pageType"), 1}})},
            {QStringLiteral("poster_source_kinds"), QStringLiteral("/home/posterPage/addScrape"),
                [](QWidget& shown, Router&) {
                    auto* page = visibleChild<PosterAddScrapePage>(shown);
                    if (page != nullptr) {
                        page->openSourceKinds(false);
                    }
                    return page != nullptr;
                }},
        };
        // The file menu's rows that open a dialog and change nothing until it is answered.
        for (const Row row : {Row::rename, Row::remove, Row::move, Row::copy, Row::details}) {
            // `row` is captured by value, because the opener runs long after this loop has ended.
            more.push_back({QStringLiteral("file_menu_") + FileMenuRules::toString(row), files,
                [this, row](QWidget& shown, Router&) { return chooseFileRow(shown, row); }});
        }
        return more;
    }

    std::vector<Opener> openers()
    {
        std::vector<Opener> all = firstOpeners();
        // The list made by moreOpeners() lives until the loop ends, so its entries can be moved
        // out instead of copied.
        for (Opener& opener : moreOpeners()) {
            all.push_back(std::move(opener));
        }
        return all;
    }

    // Openers that work with the window and the router they are handed and capture nothing. The
    // login tabs pass false as their last value, since choosing a tab changes the page in place
    // and leaves no dialog, menu or route to look for.
    std::vector<Opener> firstOpeners() const
    {
        return {
            {QStringLiteral("account_menu"), QStringLiteral("/file"),
                [](QWidget& shown, Router&) {
                    auto* more = visibleChild<MoreIconWidget>(shown);
                    if (more != nullptr) {
                        more->openMenu();
                    }
                    return more != nullptr;
                }},
            {QStringLiteral("disk_full"), QStringLiteral("/file"),
                [](QWidget&, Router& navigator) {
                    Home* home = homeOf(navigator);
                    if (home != nullptr) {
                        home->showDiskFullDialog();
                    }
                    return home != nullptr;
                }},
            {QStringLiteral("new_folder"), QStringLiteral("/file"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("newFolderButton")); }},
            {QStringLiteral("upload_menu"), QStringLiteral("/file"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("uploadButton")); }},
            {QStringLiteral("sort_menu"), QStringLiteral("/file"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("sortButton")); }},
            {QStringLiteral("login_tab_phone"), QStringLiteral("/login"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginTab1")); },
                std::nullopt, false},
            {QStringLiteral("login_tab_email"), QStringLiteral("/login"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginTab2")); },
                std::nullopt, false},
            {QStringLiteral("login_tab_qr"), QStringLiteral("/login"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginTab3")); },
                std::nullopt, false},
            {QStringLiteral("loginInternal_tab_phone"), QStringLiteral("/loginInternal"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginInternalTab1")); },
                std::nullopt, false},
            {QStringLiteral("loginInternal_tab_email"), QStringLiteral("/loginInternal"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginInternalTab2")); },
                std::nullopt, false},
        };
    }

    void tourDialogs()
    {
        for (const Opener& opener : openers()) {
            // Each opener gets its route opened anew, so nothing one dialog changed on the page
            // carries over to the next.
            if (!openRoute(opener.route, opener.arguments)) {
                continue;
            }
            // Taken before the opener runs, so that somethingOpened() can tell a newly pushed
            // route from this one.
            const QString route = router->currentName();
            if (!opener.open(*window, *router)) {
                report(opener.name, QStringLiteral("its opener is not on the screen"));
                // An opener may have got part of the way before it failed, so what it opened is
                // closed before the next one.
                closeDialogs();
                continue;
            }
            settle();
            // Checked only after settling, because a dialog or a menu may appear a little after
            // the click.
            if (opener.opensSomething && !somethingOpened(route)) {
                report(opener.name, QStringLiteral("opened nothing"));
                continue;
            }
            shoot(opener.name);
            closeDialogs();
        }
    }

    // Empty means that the test is skipped; otherwise the test creates the folder before the first
    // picture.
    QString folder;
    // The short name used in the file names, set for each round before its first shot.
    QString language;
    int shots = 0;
    QStringList skipped;
    // These helpers are optional or held by pointer because they need the device and are made only
    // once the tour is known to run.
    std::optional<MediaLibraryEndpoints> library;
    std::optional<MediaDetailEndpoints> detail;
    std::unique_ptr<DiscoveryResponder> responder;
    std::optional<CloudEndpoints> cloudApi;
    std::unique_ptr<PhotoIndexEndpoints> photos;
    std::unique_ptr<ChatEndpoints> chat;
    std::unique_ptr<MemberEndpoints> members;
};

TEST_F(ScreenTour, ShootsEveryScreenInBothLanguagesAtBothSizes)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // The administrator is signed in once for both languages, so the guarded routes and the
    // administrator's pages can open.
    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    signInAsDeviceUser(user);
    useStrategy();
    // The first value is the tag the application is given, the second the short form for the file
    // names: "zh_CN" gives "zh".
    for (const auto& [tag, shortName] : {std::pair {QStringLiteral("en"), QStringLiteral("en")},
             std::pair {QStringLiteral("zh_CN"), QStringLiteral("zh")}}) {
        language = shortName;
        // The language is in place before the window is built, so the texts are made in it from
        // the start.
        await(restoreAppLanguage(tag));
        // The file manager keeps a locale of its own, which has to be set to match the
        // application's.
        nas_file_manager::LocaleSettings::setLocaleSync(
            tag == QLatin1String("zh_CN") ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
        openTourWindow(QStringLiteral("/file"));
        settle();
        tourRoutes();
        tourSideEntries();
        tourSettings();
        tourDialogs();
        // The window and its deferred deletions have to be finished before the controllers are
        // cleared. The next language then starts with new ones instead of data loaded in this
        // round.
        window.reset();
        drainEvents();
        controllers.clear();
    }
    // Both settings reach beyond this fixture, so English is put back for whatever runs next in
    // the same process.
    await(restoreAppLanguage(QStringLiteral("en")));
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    std::cout << "[ screen tour ] " << shots << " screens shot, " << skipped.size() << " skipped: "
              << skipped.join(QStringLiteral(", ")).toStdString() << std::endl;
    // Skipped screens are only listed above; the test fails here when not a single one was shot.
    EXPECT_GT(shots, 0);
}

} // namespace
