#include "tests/app/poster/poster_test_support.h"

#include "app/pages/poster/help_page.h"
#include "app/pages/poster/poster_page.h"
#include "app/pages/poster/poster_tiles.h"
#include "nas_core/state/controller_registry.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QToolButton>

namespace {

using namespace poster_test;

class PosterPageTest : public PosterTest {
protected:
    void SetUp() override
    {
        PosterTest::SetUp();
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    }
    void TearDown() override
    {
        page.reset();
        registry.clear();
        PosterTest::TearDown();
    }

    PosterPage& open()
    {
        RouteContext context;
        context.controllers = &registry;
        auto controller = registry.put(std::make_shared<PosterWallSdk>(services()));
        page = std::make_unique<PosterPage>(context, controller);
        page->resize(1400, 900);
        page->show();
        return *page;
    }

    ControllerRegistry registry;
    std::unique_ptr<PosterPage> page;
};

TEST_F(PosterPageTest, TheWallShowsAfterOneLoadAndAResizeSendsNothing)
{
    PosterPage& shown = open();
    EXPECT_EQ(shown.bodyName(), QStringLiteral("loading"));
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("wall"); }));
    ASSERT_TRUE(waitUntil([this] { return requestsTo("getTagList") == 1 && requestsTo("getFilmList") == 5; }));
    settleFor();
    const auto sent = device.requestCount();
    shown.resize(900, 700);
    shown.resize(1600, 1000);
    settleFor();
    EXPECT_EQ(device.requestCount(), sent) << "a resize sends nothing";
    const auto tiles = shown.findChildren<FilmTile*>();
    EXPECT_EQ(tiles.size(), 8 + 12 + 5 + 12) << "watching 8 of 17, recent 12 of 25, 5 favourites, 12 of 13 recommended";
    EXPECT_NE(shown.findChild<QToolButton*>(QStringLiteral("language")), nullptr) << "the administrator's control";
}

TEST_F(PosterPageTest, AnEmptyLibraryInvitesAndAFailedLoadOffersARetry)
{
    library->catalog().clear();
    PosterPage& shown = open();
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("empty"); }));
    page.reset();
    registry.clear();

    device.misbehave(PathPattern::exact("/orvanas/moviewall/getFilmList"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 500, "oops", "text/plain"});
    PosterPage& failing = open();
    ASSERT_TRUE(waitUntil([&failing] { return failing.bodyName() == QStringLiteral("error"); }));
    device.behave();
    library.reset();
    library.emplace(device, 10);
    auto retrying = failing.loadData();
    await(std::move(retrying));
    EXPECT_EQ(failing.bodyName(), QStringLiteral("wall"));
}

TEST_F(PosterPageTest, TheHelpPageShowsTheTips)
{
    RouteContext context;
    HelpPage help(context);
    help.resize(1250, 720);
    help.show();
    QStringList texts;
    for (const QLabel* label : help.findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(nas_file_manager::t().poster().tipsAndTricks()));
    EXPECT_NE(help.findChild<QToolButton*>(QStringLiteral("back")), nullptr);
}

} // namespace
