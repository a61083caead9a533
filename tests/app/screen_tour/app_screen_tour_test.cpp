// The screen tour: signed in to the fake device on loopback, opens every route of the
// application's table, every entry of the home window's side menu and the pop-ups and dialogs
// that open without changing anything, and writes <name>_<en|zh>_<min|max>.png of each into
// NAS_SHOT_DIR (skipped without it; run under Xvfb, see `make screens`). A screen that does not
// open is named in the output and skipped; every wait is bounded.
#include "tests/app/home/home_test_support.h"
#include "tests/app/screen_tour/screen_tour_routes.h"

#include "app/pages/home/home.h"
#include "app/pages/home/more_icon_widget.h"
#include "app/pages/home/side_menu_items.h"
#include "app/pages/nas_list/nas_list_rules.h"
#include "app/pages/poster/detail/detail_arguments.h"
#include "app/startup/app_main.h"
#include "app/util/app_language.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/widgets/translation_select.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "tests/support/fake_device/cloud_endpoints.h"
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/fake_device/media_detail_endpoints.h"
#include "tests/support/fake_device/media_library_endpoints.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>

#include <functional>
#include <iostream>
#include <map>
#include <optional>

namespace {

using namespace home_test;
using namespace std::chrono_literals;

constexpr int kSettleMs = 4000;

struct Size {
    const char* name;
    QSize size;
};

const std::vector<Size>& sizes()
{
    static const std::vector<Size> all {{"min", QSize(AppMain::minimumWidth, AppMain::minimumHeight)},
        {"max", QSize(1920, 1080)}};
    return all;
}

// A pop-up or dialog of the tour: the route it opens over and what opens it (false: not there).
struct Opener {
    QString name;
    QString route;
    std::function<bool(QWidget& shown, Router& navigator)> open;
};

template <class Widget>
Widget* visibleChild(QWidget& window, const QString& objectName = {})
{
    for (Widget* child : window.findChildren<Widget*>(objectName)) {
        if (child->isVisibleTo(&window)) {
            return child;
        }
    }
    return nullptr;
}

bool clickButton(QWidget& window, const QString& objectName)
{
    auto* button = visibleChild<QAbstractButton>(window, objectName);
    if (button == nullptr) {
        return false;
    }
    button->click();
    return true;
}

Home* homeOf(Router& router)
{
    return qobject_cast<Home*>(router.currentPage());
}

class ScreenTour : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        folder = qEnvironmentVariable("NAS_SHOT_DIR");
        if (folder.isEmpty()) {
            GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
        }
        library.emplace(device, 40);
        detail.emplace(device, library->catalog());
        seedFiles();
        offerDevices();
    }

    // Devices for the device lists: two found on the local network (answered on loopback, never
    // a multicast group) and three in the cloud's account lists.
    void offerDevices()
    {
        responder = std::make_unique<DiscoveryResponder>(DiscoveryResponder::Record {});
        ASSERT_TRUE(responder->isBound());
        {
            auto store = SettingsStore::open(settingsPath());
            ASSERT_TRUE(store.ok());
            ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::groupKey, QStringLiteral("127.0.0.1")));
            ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, QString::number(responder->port())));
        }
        cloud->addRoute(HttpMethod::get, PathPattern::exact("/tools/getSameNetNasList"),
            [](const DeviceRequest&) { return DeviceEnvelope::success(nlohmann::ordered_json {{"nasL", nlohmann::ordered_json::array()}}); },
            RouteOptions {RouteAccess::open});
        cloudApi.emplace(*portal);
        const auto entry = [](const std::string& sn, int online, const std::string& model) {
            return nlohmann::ordered_json {{"sn", sn}, {"phone_name", "owner-" + sn}, {"email", ""},
                {"phone", "+8613800138000"}, {"admin_phone", "no"}, {"nas_model", model}, {"online", online},
                {"create_time", "2024-05-01 10:00:00"}};
        };
        const nlohmann::ordered_json devices = nlohmann::ordered_json::array(
            {entry("FAKE00000000001", 1, "Dravik 1"), entry("FAKE00000000002", 0, "Dravik 1 PRO"), entry("FAKE00000000003", 1, "Q8 Home")});
        cloudApi->setDevices(devices, devices);
    }

    void TearDown() override
    {
        window.reset();
        drainEvents();
        controllers.clear();
        HomeTest::TearDown();
        detail.reset();
        library.reset();
        cloudApi.reset();
        responder.reset();
    }

    void seedFiles()
    {
        for (const char* path : {"/Documents/Report 2024.pdf", "/Documents/notes.txt", "/Music/song.mp3",
                 "/Pictures/Trip/IMG_100.jpg"}) {
            const QString local = device.rootPath() + QString::fromLatin1(path);
            QDir().mkpath(QFileInfo(local).path());
            QFile file(local);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QByteArray(4096, 'x'));
            }
        }
    }

    SdkFilmsDetailList record(qint64 id) { return SdkFilmsDetailList(library->catalog().filmsDetail({id}).at(0)); }

    // The arguments of the routes that need some: the library's first film or series.
    QVariant argumentsOf(const QString& path)
    {
        const QString base = QStringLiteral("/home/posterPage/");
        const SdkFilmsDetailList film = record(1000);
        const QVariant deviceList = NasListRules::argumentMap(
            QStringLiteral("13800138000"), QString(), QString(), QString(), NasListRules::fromLogin);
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
        DialogHost* dialogs = DialogHost::install(window.get());
        router = new Router(controllers, dialogs);
        router->setAnimationsEnabled(false);
        QWidget* wrapped = router;
        for (const auto& provider : appTextProviders()) {
            wrapped = provider(wrapped);
        }
        wrapped = new nas_core::TranslationProvider(wrapped);
        wrapped->setParent(window.get());
        layout->addWidget(wrapped);
        dialogs->raise();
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
        if (!QTest::qWaitFor([this] { return idleNow(); }, kSettleMs)) {
            std::cout << "[ screen tour ] still busy after " << kSettleMs << " ms" << std::endl;
        }
        clock.advance(1s);
        QTest::qWait(200); // pictures decode off the UI thread
        drainEvents();
    }

    void shoot(const QString& name)
    {
        for (const Size& size : sizes()) {
            window->resize(size.size);
            settle();
            const QString file = QStringLiteral("%1/%2_%3_%4.png").arg(folder, name, language, QLatin1String(size.name));
            if (!window->grab().save(file)) {
                report(name, QStringLiteral("could not write ") + file);
            }
        }
        window->resize(sizes().front().size);
        ++shots;
    }

    void report(const QString& name, const QString& why)
    {
        std::cout << "[ screen tour ] " << name.toStdString() << ": " << why.toStdString() << std::endl;
        skipped.push_back(name);
    }

    // Opens `path` through its prefixes, as a user would reach it; false when it did not open.
    bool openRoute(const QString& path)
    {
        const QStringList prefixes = screen_tour::prefixesOf(path);
        router->replaceAll(prefixes.front(), prefixes.size() == 1 ? argumentsOf(path) : QVariant());
        settle();
        for (qsizetype i = 1; i < prefixes.size(); ++i) {
            router->push(prefixes.at(i), i + 1 == prefixes.size() ? argumentsOf(path) : QVariant());
            settle();
        }
        if (router->currentName() != path) {
            report(screen_tour::shotName(path), QStringLiteral("did not open (the top route is \"%1\")").arg(router->currentName()));
            return false;
        }
        return true;
    }

    void closeDialogs()
    {
        DialogHost* dialogs = DialogHost::instance();
        for (int i = 0; dialogs != nullptr && dialogs->openCount() > 0 && i < 10; ++i) {
            dialogs->closeTop();
            drainEvents();
        }
    }

    // The language pop-up of a screen that has one.
    void shootLanguagePopup(const QString& name)
    {
        auto* select = visibleChild<TranslationSelect>(*window);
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
        for (const QString& path : screen_tour::routePaths(AppPages::pages(repository))) {
            const QString name = screen_tour::shotName(path);
            if (!openRoute(path)) {
                continue;
            }
            shoot(name);
            shootLanguagePopup(name);
            closeDialogs();
        }
    }

    void tourSideEntries()
    {
        for (int index = 0; index < SideEntry::count; ++index) {
            if (SideEntry::opensOutsideView(index)) {
                continue;
            }
            const QString name = QStringLiteral("home_side_%1").arg(SideEntry::pageName(index));
            if (!openRoute(QStringLiteral("/file"))) {
                return;
            }
            Home* home = homeOf(*router);
            if (home == nullptr) {
                report(name, QStringLiteral("the home window did not open"));
                continue;
            }
            home->onItemTap(index);
            settle();
            shoot(name);
        }
    }

    std::vector<Opener> openers() const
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
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginTab1")); }},
            {QStringLiteral("login_tab_email"), QStringLiteral("/login"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginTab2")); }},
            {QStringLiteral("login_tab_qr"), QStringLiteral("/login"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginTab3")); }},
            {QStringLiteral("loginInternal_tab_phone"), QStringLiteral("/loginInternal"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginInternalTab1")); }},
            {QStringLiteral("loginInternal_tab_email"), QStringLiteral("/loginInternal"),
                [](QWidget& shown, Router&) { return clickButton(shown, QStringLiteral("loginInternalTab2")); }},
        };
    }

    void tourDialogs()
    {
        for (const Opener& opener : openers()) {
            if (!openRoute(opener.route)) {
                continue;
            }
            if (!opener.open(*window, *router)) {
                report(opener.name, QStringLiteral("its opener is not on the screen"));
                continue;
            }
            settle();
            shoot(opener.name);
            closeDialogs();
        }
    }

    QString folder;
    QString language;
    int shots = 0;
    QStringList skipped;
    std::optional<MediaLibraryEndpoints> library;
    std::optional<MediaDetailEndpoints> detail;
    std::unique_ptr<DiscoveryResponder> responder;
    std::optional<CloudEndpoints> cloudApi;
};

TEST_F(ScreenTour, ShootsEveryScreenInBothLanguagesAtBothSizes)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    SdkUserInfo user = administrator();
    user.nasModel = QStringLiteral("Dravik 1");
    signInAsDeviceUser(user);
    useStrategy();
    for (const auto& [tag, shortName] : {std::pair {QStringLiteral("en"), QStringLiteral("en")},
             std::pair {QStringLiteral("zh_CN"), QStringLiteral("zh")}}) {
        language = shortName;
        await(restoreAppLanguage(tag));
        nas_file_manager::LocaleSettings::setLocaleSync(
            tag == QLatin1String("zh_CN") ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
        openTourWindow(QStringLiteral("/file"));
        settle();
        tourRoutes();
        tourSideEntries();
        tourDialogs();
        window.reset();
        drainEvents();
        controllers.clear();
    }
    await(restoreAppLanguage(QStringLiteral("en")));
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    std::cout << "[ screen tour ] " << shots << " screens shot, " << skipped.size() << " skipped: "
              << skipped.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_GT(shots, 0);
}

} // namespace
