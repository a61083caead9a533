// The music screens offscreen: the level bars and their cycle, the tone arm's margin, the
// playlist rows, the player page over a real headless player, the mini player and the pause
// on a video start.
#include "tests/app/music/music_test_support.h"

#include "app/pages/music/animate_music_bar.h"
#include "app/pages/music/music_disc_view.h"
#include "app/pages/music/music_item_widget.h"
#include "app/pages/music/music_list_page.h"
#include "app/pages/music/music_mini_view.h"
#include "app/pages/music/music_player_page.h"
#include "app/pages/mine/sign_out_controller.h"
#include "app/pages/video_player/player_events.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/marquee_text.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QPushButton>

namespace {

using namespace music_test;

// Checks the music widgets first on their own and then together with a playing manager. The
// widgets hold no playback state: they read the manager's row, list and playing flag and follow
// its changes, so the small tests set those values by hand and need no player. The screen tests
// build the page directly on the fixture's manager, which outlives each page, so music can go on
// while one page is destroyed and another is opened. The last test uses the program's shared
// manager instead.
TEST(AnimateMusicBar, FollowsItsTableAndRunsOnlyWhileShown)
{
    for (int bar = 0; bar < AnimateMusicBar::bars; ++bar) {
        EXPECT_DOUBLE_EQ(AnimateMusicBar::fractionAt(bar, 0.0), AnimateMusicBar::heights[bar][0]) << bar;
        // Twelve heights, 0 to 11, make eleven steps, so a full cycle ends exactly on the last
        // height.
        EXPECT_DOUBLE_EQ(AnimateMusicBar::fractionAt(bar, 1.0), AnimateMusicBar::heights[bar][11]) << bar;
    }
    // Easing leaves the midpoint at 0.5, and 0.5 times 11 steps is 5.5, halfway between heights 5
    // and 6 of the first bar.
    EXPECT_DOUBLE_EQ(AnimateMusicBar::fractionAt(0, 0.5), 0.55) << "the middle of the eased cycle is the middle of step 5";
    QWidget window;
    auto* bars = new AnimateMusicBar(&window);
    // A child of a window not yet shown is itself invisible, so the cycle must wait; showing the
    // window starts it without a call to the bars.
    EXPECT_FALSE(bars->isRunning());
    window.show();
    EXPECT_TRUE(bars->isRunning());
    bars->hide();
    EXPECT_FALSE(bars->isRunning());
}

TEST(MusicDiscView, TheToneArmKeepsItsMarginAroundSevenHundred)
{
    // The two middle cases pin the border: a window 1272 wide still has margin 190, and one pixel
    // more gives 70.
    const std::vector<std::pair<int, int>> cases {{1000, 190}, {1272, 190}, {1273, 70}, {1920, 70}};
    for (const auto& [windowWidth, margin] : cases) {
        EXPECT_EQ(MusicDiscView::armRightMargin(windowWidth), margin) << windowWidth;
    }
}

TEST(MusicItemWidget, OnlyTheCurrentRowTurnsGreenAndOnlyWhilePlaying)
{
    MusicPlayManager music;
    music.playerList = QList<MusicModel> {{QStringLiteral("one"), {}}, {QStringLiteral("two"), {}}};
    music.setIndex(1);
    MusicItemWidget paused(1, music.playerList.value().at(1), music);
    EXPECT_TRUE(paused.isCurrent());
    EXPECT_EQ(paused.bars(), nullptr) << "a paused player shows no bars";
    EXPECT_EQ(paused.nameColor(), NasPalette::current().text);
    // The flag is set by hand with no player behind it. The existing row must change its colour at
    // once, while the bars are checked on rows built afterwards.
    music.isPlaying = true;
    EXPECT_EQ(paused.nameColor(), NasPalette::current().success) << "the colour follows the playing state";
    MusicItemWidget playing(1, music.playerList.value().at(1), music);
    MusicItemWidget other(0, music.playerList.value().at(0), music);
    EXPECT_NE(playing.bars(), nullptr);
    EXPECT_EQ(other.bars(), nullptr);
    EXPECT_EQ(other.nameColor(), NasPalette::current().text);
}

TEST(MusicListPage, HasOneRowPerEntryAndFollowsThePlaylist)
{
    MusicPlayManager music;
    music.playerList = QList<MusicModel> {{QStringLiteral("one"), {}}, {QStringLiteral("two"), {}}};
    MusicListPage list(music);
    EXPECT_EQ(list.rowCount(), 2);
    // Assigning a new list must rebuild the rows within the assignment, as the count is read right
    // after it.
    music.playerList = QList<MusicModel> {{QStringLiteral("three"), {}}};
    EXPECT_EQ(list.rowCount(), 1);
}

class MusicScreensTest : public MusicTest {
protected:
    std::unique_ptr<MusicPlayerPage> openPage(const QVariant& arguments)
    {
        // The route is filled in by hand, so the page opens without a router; the arguments are
        // either a map with the list and index or an empty value.
        RouteContext context;
        context.name = QStringLiteral("/home/musicPlayer");
        context.arguments = arguments;
        auto page = std::make_unique<MusicPlayerPage>(context, manager());
        page->resize(1000, 760);
        page->show();
        return page;
    }
};

TEST_F(MusicScreensTest, ThePagePlaysItsListAndTheMiniPlayerReopensItWithoutARestart)
{
    MusicPlayManager& music = manager();
    const QVariantMap arguments {{QStringLiteral("list"), fileRecords({QStringLiteral("/music/long_tone.mp3"), QStringLiteral("/music/tone_a.mp3")})},
        {QStringLiteral("index"), 0}};
    std::unique_ptr<MusicPlayerPage> page = openPage(arguments);
    ASSERT_TRUE(waitPlaying(0));
    EXPECT_EQ(page->shownTitle(), QStringLiteral("long_tone.mp3"));
    EXPECT_TRUE(waitUntil([&page] { return page->disc()->isTurning(); }));
    // Kept to compare by address later: the same pointer after reopening means that the player was
    // not replaced.
    MpvPlayer* player = music.currentPlayer();

    int opened = 0;
    MusicMiniView mini(music, [&opened] { ++opened; });
    EXPECT_FALSE(mini.isVisible());
    page->minimise();
    // The page is destroyed while the music plays, which shows that playback belongs to the
    // manager and not to the page.
    page.reset();
    EXPECT_TRUE(music.showMiniView);
    mini.show();
    EXPECT_TRUE(mini.isVisible());
    EXPECT_EQ(mini.marquee()->text(), QStringLiteral("long_tone.mp3"));

    const qint64 before = music.position.value();
    // The tap hides the mini player and runs its callback, which only counts here, so the test
    // opens the next page itself.
    mini.tap();
    EXPECT_FALSE(music.showMiniView);
    EXPECT_EQ(opened, 1);
    // Opening without arguments must adopt what is already playing: the same player, row 0 and
    // both entries stay.
    std::unique_ptr<MusicPlayerPage> again = openPage(QVariant());
    EXPECT_EQ(music.currentPlayer(), player);
    EXPECT_EQ(music.index.value(), 0);
    EXPECT_TRUE(waitUntil([&music, before] { return music.position.value() > before + 200; })) << "the music went on";
    EXPECT_EQ(music.playerList.value().size(), 2);

    // The tap had cleared this flag, so it is raised again; otherwise the check after the close
    // would pass without the close doing anything.
    music.showMiniView = true;
    again->close();
    // Closing stops the player in its own time, so both the pause and the emptied list are
    // awaited.
    EXPECT_TRUE(waitUntil([&music] { return !music.isPlaying.value() && music.playerList.value().isEmpty(); }));
    EXPECT_FALSE(music.showMiniView) << "the close button hides the mini player";
}

TEST_F(MusicScreensTest, AVideoStartPausesTheMusicWithTheMiniPlayerHidden)
{
    MusicPlayManager& music = manager();
    // The mini player is built but not shown, so the pause has to work without it being visible.
    MusicMiniView mini(music, [] {});
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/long_tone.mp3")})));
    ASSERT_TRUE(waitPlaying(0));
    EXPECT_FALSE(music.showMiniView);
    NasEventBus::fire(StopMusicPlayEvent {});
    ASSERT_TRUE(waitUntil([&music] { return !music.isPlaying.value(); }));
    // The click reaches the button although its view is hidden, and it must resume the paused
    // entry.
    mini.playButton()->click();
    ASSERT_TRUE(waitUntil([&music] { return music.isPlaying.value(); })) << "its play button resumes";
}

TEST_F(MusicScreensTest, PreviousAndNextOnThePageWrapTheTitle)
{
    std::unique_ptr<MusicPlayerPage> page = openPage(QVariantMap {
        {QStringLiteral("list"), fileRecords({QStringLiteral("/music/long_tone.mp3"), QStringLiteral("/music/tone_c.mp3")})},
        {QStringLiteral("index"), 0}});
    ASSERT_TRUE(waitPlaying(0));
    page->findChild<QPushButton*>(QStringLiteral("musicPrevious"))->click();
    // From row 0 the previous button wraps to the last of the two entries. The title is read
    // without a wait because it follows the row and not the playback.
    EXPECT_EQ(page->shownTitle(), QStringLiteral("tone_c.mp3"));
    page->findChild<QPushButton*>(QStringLiteral("musicNext"))->click();
    EXPECT_EQ(page->shownTitle(), QStringLiteral("long_tone.mp3"));
    ASSERT_TRUE(waitPlaying(0));
}

TEST(MusicSignOut, TheSignOutStopsTheProgramsMusic)
{
    // The default sign-out services act on this shared manager, so the test has to use it too. Its
    // list is written directly, which fills it without starting playback.
    MusicPlayManager& music = MusicPlayManager::instance();
    music.playerList = QList<MusicModel> {{QStringLiteral("one"), {}}};
    music.showMiniView = true;
    const SignOutController::Services services = SignOutController::defaultServices();
    ASSERT_TRUE(services.stopMusic);
    bool done = false;
    QCoro::connect(services.stopMusic(), &music, [&done] { done = true; });
    // As no player exists, the stop must finish within the call, with no turn of the event loop.
    EXPECT_TRUE(done);
    EXPECT_TRUE(music.playerList.value().isEmpty());
    EXPECT_FALSE(music.showMiniView);
    EXPECT_EQ(music.currentPlayer(), nullptr) << "nothing was played: no player was made";
}

} // namespace
