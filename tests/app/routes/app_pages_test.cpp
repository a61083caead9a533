/*
 * Checks the application's route table through a real Router: the names it holds and their order,
 * where the guards send a push, and what the placeholder and not-found pages show. The table and
 * the tests share one user repository, so storing or clearing the user changes what the guards
 * decide on the next push. Home routes get a placeholder page in place of the home window, and
 * animations are off, so a test can read the current route right after push().
 */
#include "app/routes/app_pages.h"

#include "app/pages/placeholder/placeholder_page.h"
#include "nas_router/route_entry.h"
#include "nas_router/router.h"
#include "nas_core/state/controller_registry.h"
#include "nas_sdk/repository/user_repository.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
// The uname is what tells the roles apart in the cases below: U1000 gets the administrator's
// pages, while U1001 and U1002 are sent back to the home route.
SdkUserInfo userWithUname(const QString& uname)
{
    SdkUserInfo user;
    user.uname = uname;
    user.sessionId = QStringLiteral("sid");
    return user;
}

class AppPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh repository holds no user, so each test starts with nobody signed in until it
        // calls signIn().
        users_ = std::make_shared<UserRepository>();
        router_ = std::make_unique<Router>(registry_);
        router_->setAnimationsEnabled(false);
        // The route table alone: the home routes get a stand-in page (the home window has tests of its own).
        router_->addRoutes(AppPages::pages(users_, [](int /*index*/, const RouteContext& context) -> QWidget* {
            return new PlaceholderPage(QStringLiteral("Home"), context);
        }));
        router_->setUnknownRoute(AppPages::unknownRoute());
    }
    void TearDown() override
    {
        // Pages handed to deleteLater() wait for an event loop, and none runs here. Sending the
        // deferred deletes by hand ends them within the test that made them.
        router_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void signIn(const QString& uname) { users_->setUserInfo(userWithUname(uname)); }

    // Declared before the router, which holds a reference to it: members are destroyed in reverse
    // order, so the registry lasts longer.
    ControllerRegistry registry_;
    std::shared_ptr<UserRepository> users_;
    std::unique_ptr<Router> router_;
};
} // namespace

TEST_F(AppPagesTest, TheTableHasEveryRouteInOrder)
{
    QStringList names;
    // routes() is the table laid flat, each child under its full name after its parent, such as
    // "/home/cloud" and then "/home/cloud/baiduCloud". Comparing whole lists catches a missing, an
    // extra and a moved route alike.
    for (const FlatRoute& route : router_->routes()) {
        names.append(route.name);
    }
    const QStringList expected {QStringLiteral("/home"), QStringLiteral("/home/mineAccount"), QStringLiteral("/home/setting"),
        QStringLiteral("/home/userControl"), QStringLiteral("/home/deviceManager"), QStringLiteral("/home/sambaPage"),
        QStringLiteral("/home/sharePage"), QStringLiteral("/home/mineMsg"), QStringLiteral("/home/wxRobot"),
        QStringLiteral("/home/browserExtension"), QStringLiteral("/home/search"), QStringLiteral("/home/sync"),
        QStringLiteral("/home/cloud"), QStringLiteral("/home/cloud/baiduCloud"), QStringLiteral("/home/cloud/mobileCloud"),
        QStringLiteral("/home/posterPage"), QStringLiteral("/home/posterPage/addScrape"),
        QStringLiteral("/home/posterPage/scrapeHelp"), QStringLiteral("/home/posterPage/posterLanguage"),
        QStringLiteral("/home/posterPage/filmDetail"), QStringLiteral("/home/posterPage/metaPage"),
        QStringLiteral("/home/posterPage/posterAll"), QStringLiteral("/home/posterPage/contentPage"),
        QStringLiteral("/home/posterPage/packListPage"), QStringLiteral("/home/posterPage/tagListPage"),
        QStringLiteral("/home/musicPlayer"), QStringLiteral("/file"), QStringLiteral("/aria2"), QStringLiteral("/onlinedown"),
        QStringLiteral("/login"), QStringLiteral("/login/nasList"), QStringLiteral("/loginInternal"),
        QStringLiteral("/loginInternalScan"), QStringLiteral("/loginInternalHistory"), QStringLiteral("/nasList"),
        QStringLiteral("/accountResetPwd")};
    EXPECT_EQ(names, expected);
    // The 36 names above come from 10 top-level entries; the others are children of "/home" and
    // "/login".
    EXPECT_EQ(AppPages::pages(users_).size(), 10U);
}

// One push and its end: `opened` is what is asked for, `shown` the route on top afterwards, which
// differs when a guard redirects or the name is unknown.
struct GuardCase {
    const char* name;
    QString signedInAs; // empty: nobody
    QString opened;
    QString shown;
};

// The case's name where a test prints its parameter.
void PrintTo(const GuardCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class AppPagesGuardTest : public AppPagesTest, public ::testing::WithParamInterface<GuardCase> { };

TEST_P(AppPagesGuardTest, OpensWhereTheStoredUserAllows)
{
    const GuardCase& c = GetParam();
    // An empty name leaves the repository untouched instead of storing a user with an empty uname.
    if (!c.signedInAs.isEmpty()) {
        signIn(c.signedInAs);
    }
    router_->push(c.opened);
    EXPECT_EQ(router_->currentName(), c.shown);
}

// The sign-in check comes before the role: "/home/userControl" leads to "/login" with nobody
// signed in, but to "/home" for U1002. "/home/nothing" ends on "/404" although "/home" itself is
// known. The case names become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Routes, AppPagesGuardTest,
    ::testing::Values(GuardCase {"FirstStartGoesToLogin", QString(), QStringLiteral("/home"), QStringLiteral("/login")},
        GuardCase {"StoredUserOpensHome", QStringLiteral("U1001"), QStringLiteral("/home"), QStringLiteral("/home")},
        GuardCase {"DeepChildGoesToLogin", QString(), QStringLiteral("/home/posterPage/filmDetail"), QStringLiteral("/login")},
        GuardCase {"DeepChildOpens", QStringLiteral("U1001"), QStringLiteral("/home/posterPage/filmDetail"),
            QStringLiteral("/home/posterPage/filmDetail")},
        GuardCase {"DeviceListIsOpen", QString(), QStringLiteral("/nasList"), QStringLiteral("/nasList")},
        GuardCase {"LoginDeviceListIsOpen", QString(), QStringLiteral("/login/nasList"), QStringLiteral("/login/nasList")},
        GuardCase {"Aria2NeedsSignIn", QString(), QStringLiteral("/aria2"), QStringLiteral("/login")},
        GuardCase {"DeviceManagerForAdmin", QStringLiteral("U1000"), QStringLiteral("/home/deviceManager"),
            QStringLiteral("/home/deviceManager")},
        GuardCase {"DeviceManagerNotForOthers", QStringLiteral("U1001"), QStringLiteral("/home/deviceManager"),
            QStringLiteral("/home")},
        GuardCase {"UserControlNotForOthers", QStringLiteral("U1002"), QStringLiteral("/home/userControl"),
            QStringLiteral("/home")},
        GuardCase {"UserControlNeedsSignIn", QString(), QStringLiteral("/home/userControl"), QStringLiteral("/login")},
        GuardCase {"UnknownName", QStringLiteral("U1001"), QStringLiteral("/home/nothing"), QStringLiteral("/404")}),
    [](const ::testing::TestParamInfo<GuardCase>& param) { return std::string(param.param.name); });

TEST_F(AppPagesTest, ARedirectToLoginDropsTheArguments)
{
    // The push carries a valid argument, so the invalid one found on the sign-in route shows that
    // it was dropped.
    router_->push(QStringLiteral("/home/posterPage/filmDetail"), QVariant(QStringLiteral("film")));
    ASSERT_EQ(router_->currentName(), QStringLiteral("/login"));
    EXPECT_FALSE(router_->currentContext()->arguments.isValid());
}

TEST_F(AppPagesTest, FileAndDownloadRoutesOpenHomeOnTheirEntry)
{
    signIn(QStringLiteral("U1001"));
    router_->push(QStringLiteral("/file?path=/photos"));
    // "/file" opens on entry 2, and both download routes below share entry 6.
    EXPECT_EQ(router_->currentPage()->property("homeIndex").toInt(), 2);
    // The part after "?" is parsed into the context's query and is not taken as part of the
    // route's name.
    EXPECT_EQ(router_->currentContext()->query.value(QStringLiteral("path")), QStringLiteral("/photos"));
    router_->push(QStringLiteral("/aria2"));
    EXPECT_EQ(router_->currentPage()->property("homeIndex").toInt(), 6);
    router_->push(QStringLiteral("/onlinedown"));
    EXPECT_EQ(router_->currentPage()->property("homeIndex").toInt(), 6);
}

TEST_F(AppPagesTest, APlaceholderIsNamedAfterItsPage)
{
    // Every route has its page now; the placeholder stays the default of a route without one.
    const std::unique_ptr<QWidget> made(PlaceholderPage::factory(QStringLiteral("PackInfoListPage"))(RouteContext {}));
    auto* page = qobject_cast<PlaceholderPage*>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageName(), QStringLiteral("PackInfoListPage"));
    auto* title = page->findChild<QLabel*>(QStringLiteral("placeholderTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("PackInfoListPage"));
}

TEST_F(AppPagesTest, TheUnknownRouteSaysSoAndOffersTheWayHome)
{
    // Signed in first, since otherwise the way home would end on the sign-in route.
    signIn(QStringLiteral("U1001"));
    router_->push(QStringLiteral("/nowhere"));
    ASSERT_EQ(router_->currentName(), QStringLiteral("/404"));
    QWidget* page = router_->currentPage();
    bool saysNotFound = false;
    // Looks through all labels because the text may be on any of them; one match is enough.
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        saysNotFound = saysNotFound || label->text() == QStringLiteral("page not found!");
    }
    EXPECT_TRUE(saysNotFound);
    auto* home = page->findChild<QAbstractButton*>(QStringLiteral("notFoundHome"));
    ASSERT_NE(home, nullptr);
    home->click();
    // The whole stack is compared: the button must leave "/home" alone, not put it on top of
    // "/404".
    EXPECT_EQ(router_->stackNames(), QStringList {QStringLiteral("/home")});
}

TEST_F(AppPagesTest, AGuardedPageStaysOpenWhenTheUserIsCleared)
{
    signIn(QStringLiteral("U1001"));
    router_->push(QStringLiteral("/home"));
    router_->push(QStringLiteral("/home/sync"));
    // Guards are asked when a route is opened, not when the user changes. The open page therefore
    // stays, and the next push is the first to be redirected.
    users_->setUserInfo(std::nullopt);
    EXPECT_EQ(router_->currentName(), QStringLiteral("/home/sync"));
    router_->push(QStringLiteral("/home/search"));
    EXPECT_EQ(router_->currentName(), QStringLiteral("/login"));
}
