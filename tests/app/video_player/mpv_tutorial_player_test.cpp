// The extension tutorial's libmpv player: the program-wide maker gives it, its surface goes
// before the player it draws from whichever of the two owners goes first, and a released player
// opens nothing more.
#include "app/pages/extent/mpv_tutorial_player.h"

#include "nas_video_player/mpv/mpv_video_widget.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The first call gets the maker and the second runs it; both the player and its surface must be of
// the libmpv types.
TEST(MpvTutorialPlayerTest, TheProgramWideMakerGivesTheLibmpvPlayer)
{
    std::unique_ptr<TutorialPlayer> player = tutorialPlayerFactory()();
    ASSERT_NE(dynamic_cast<MpvTutorialPlayer*>(player.get()), nullptr);
    EXPECT_NE(qobject_cast<MpvVideoWidget*>(player->surface()), nullptr);
}

// The surface has two owners, the player that made it and the page whose layout took it in. Each
// block ends one of them first and checks that the surface is gone at once.
TEST(MpvTutorialPlayerTest, TheSurfaceGoesFirstWhicheverOwnerEnds)
{
    {
        auto page = std::make_unique<QWidget>();
        auto player = std::make_unique<MpvTutorialPlayer>();
        QPointer<QWidget> surface = player->surface();
        (new QVBoxLayout(page.get()))->addWidget(surface);
        // The page is still alive here. A deleted widget leaves its parent's list of children, so
        // the page will not delete it again.
        player.reset();
        EXPECT_TRUE(surface.isNull()) << "the player deletes its surface";
        EXPECT_TRUE(page->findChildren<MpvVideoWidget*>().isEmpty());
    }
    {
        auto player = std::make_unique<MpvTutorialPlayer>();
        // Declared outside the inner block, so it can still be asked after the page has ended.
        QPointer<QWidget> surface;
        {
            QWidget page;
            surface = player->surface();
            (new QVBoxLayout(&page))->addWidget(surface);
        }
        EXPECT_TRUE(surface.isNull()) << "the page took it and deleted it";
        // The player must notice the deletion and hand out null, not a dangling pointer.
        EXPECT_EQ(player->surface(), nullptr);
    }
}

// After release(), neither a new open() nor playOrPause() may start playing or leave the player
// buffering.
TEST(MpvTutorialPlayerTest, AReleasedPlayerOpensNothing)
{
    MpvTutorialPlayer player;
    player.open(QUrl(QStringLiteral("http://127.0.0.1:9/tutorial.mp4")), false);
    EXPECT_FALSE(player.isPlaying());
    player.release();
    EXPECT_TRUE(player.isReleased());
    player.open(QUrl(QStringLiteral("http://127.0.0.1:9/tutorial.mp4")), true);
    player.playOrPause();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(player.isBuffering());
}

} // namespace
