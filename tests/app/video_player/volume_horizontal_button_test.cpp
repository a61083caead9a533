// The tutorial video's speaker with its sliding volume, on a real headless libmpv player: the
// icon by volume, mute and restore, the wheel's steps and bounds, the slider clearing a mute,
// and the slider box opening on hover.
#include "app/pages/video_player/widget/volume_horizontal_button.h"

#include "tests/support/player_test_support.h"

#include "nas_video_player/mpv/mpv_player.h"

#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using player_test::waitUntil;

// A test changes the volume on the player or sends input to the control, then polls
// control.volume() until the expected number appears, because the change may arrive later than the
// call that asked for it.
class VolumeHorizontalButtonTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with a player that
    // failed to start.
    void SetUp() override { ASSERT_TRUE(player.isValid()) << player.creationError().toStdString(); }

    // Sets the player's volume and waits until the control follows.
    void setVolume(double volume)
    {
        // The volume is set on the player and not on the control, so the wait proves that the
        // control hears of changes it did not make. The exact comparison of doubles holds for the
        // whole numbers passed here.
        player.setVolume(volume);
        ASSERT_TRUE(waitUntil([this, volume] { return control.volume() == volume; })) << volume;
    }

    void wheel(int delta)
    {
        // A delta of 120 is one notch of an ordinary wheel, and a positive one raises the volume.
        QWheelEvent event(QPointF(10, 10), control.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&control, &event);
    }

    // Declared before the control, which is built from it and must be destroyed first.
    MpvPlayer player {player_test::headless()};
    VolumeHorizontalButton control {player};
};

TEST_F(VolumeHorizontalButtonTest, TheIconFollowsTheVolume)
{
    // 49 and 50 pin the edge between the quieter and the louder icon.
    EXPECT_EQ(VolumeHorizontalButton::iconAssetFor(0), QStringLiteral("play/icon_volume_off"));
    EXPECT_EQ(VolumeHorizontalButton::iconAssetFor(49), QStringLiteral("play/icon_volume_down"));
    EXPECT_EQ(VolumeHorizontalButton::iconAssetFor(50), QStringLiteral("play/icon_volume_up"));
    setVolume(30);
    EXPECT_EQ(control.iconAsset(), QStringLiteral("play/icon_volume_down"));
    EXPECT_EQ(control.slider()->value(), 30);
}

TEST_F(VolumeHorizontalButtonTest, TheSpeakerMutesRestoresAndWakesASilentPlayer)
{
    setVolume(70);
    control.speaker()->click();
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 0; }));
    EXPECT_TRUE(control.isMuted());
    EXPECT_EQ(control.iconAsset(), QStringLiteral("play/icon_volume_off"));
    control.speaker()->click();
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 70; })) << "restored";
    EXPECT_FALSE(control.isMuted());

    // This zero comes from the player and not from a mute, so the press gives 100 and not the 70
    // restored earlier.
    setVolume(0);
    control.speaker()->click();
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 100; })) << "silent without a mute: full volume";
    EXPECT_FALSE(control.isMuted());
}

TEST_F(VolumeHorizontalButtonTest, TheWheelStepsByFiveWithinTheBounds)
{
    // One notch is worth 5: 98 would reach 103 and stops at 100, 3 would reach -2 and stops at 0,
    // and 40 gives a plain 35.
    setVolume(98);
    wheel(120);
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 100; }));
    setVolume(3);
    wheel(-120);
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 0; }));
    setVolume(40);
    wheel(-120);
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 35; }));
}

TEST_F(VolumeHorizontalButtonTest, MovingTheSliderAfterAMuteClearsIt)
{
    setVolume(60);
    control.speaker()->click();
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 0; }));
    // Had the mute survived this move, the next press would restore a volume instead of silencing
    // 25.
    control.slider()->setValue(25);
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 25; }));
    EXPECT_FALSE(control.isMuted());
    control.speaker()->click();
    ASSERT_TRUE(waitUntil([this] { return control.volume() == 0; })) << "the next press mutes again";
    EXPECT_TRUE(control.isMuted());
}

TEST_F(VolumeHorizontalButtonTest, TheSliderBoxOpensWhileHovered)
{
    control.show();
    EXPECT_EQ(control.boxWidth(), VolumeHorizontalButton::closedBoxWidth);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), control.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&control, &enter);
    EXPECT_TRUE(control.isHovered());
    // The hover flag flips with the event itself, while the width is waited for.
    ASSERT_TRUE(waitUntil([this] { return control.boxWidth() == VolumeHorizontalButton::openBoxWidth; }));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&control, &leave);
    EXPECT_FALSE(control.isHovered());
    ASSERT_TRUE(waitUntil([this] { return control.boxWidth() == VolumeHorizontalButton::closedBoxWidth; }));
}

} // namespace
