// The system player window's bar offscreen over a scripted player: the libmpv bar's class with
// the system controls only, its volume pop-up, speed menu, external-player menu and episodes
// sheet.
#include "tests/app/system_player/system_player_test_support.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/video_player/external_player.h"
#include "app/pages/video_player/media_control_footer_full_view.h"
#include "app/pages/video_player/videoPlayer/video_player_page.h"
#include "app/pages/video_player/videoPlayer/video_player_volume_widget.h"
#include "app/pages/video_player/widget/episodes_panel.h"
#include "app/pages/video_player/widget/player_progress_bar.h"
#include "app/pages/video_player/widget/stream_link_dialog.h"

#include "app/util/app_language.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using namespace system_player_test;

// Each test shows one VideoPlayerPage inside a root widget. The page's controller talks to a
// ScriptedVideo, so a click on a control can be checked against what the player was asked to do.
class SystemPlayerBarTest : public SystemPlayerTest {
protected:
    // The page was built over *list, which the base TearDown destroys, so the page has to go
    // first. Left to the member destructors it would still be there when the list is gone.
    void TearDown() override
    {
        window.reset();
        SystemPlayerTest::TearDown();
    }

    // The list gets its entries and its page controller a view before the page is built, because
    // the page starts playing from its constructor. The returned bar belongs to the page and is
    // dangling once window is reset or open() runs again.
    MediaControlFooterFullView& open(QList<PlayerEntry> entries)
    {
        list->initPlayer(0, entries);
        list->pageController().attachView();
        root.resize(960, 600);
        window = std::make_unique<VideoPlayerPage>(*list, *host, QVariant(), services(), &root);
        window->resize(960, 600);
        // The page is already a child of the root here, so showing the root shows it too. With a
        // root that is visible from an earlier call, a new page needs its own show().
        root.show();
        drainEvents();
        return *window->controlBar();
    }

    // The open menus live in the dialog host under a prefixed tag, not among the bar's children,
    // so a search has to start from this content.
    QWidget* menu(const QString& name) const { return host->content(MediaControlFooterFullView::menuTagPrefix + name); }

    // The order of these members matters: the host is installed on a constructed root, and the
    // page is destroyed before the root that is its parent.
    QWidget root;
    DialogHost* host = DialogHost::install(&root);
    std::unique_ptr<VideoPlayerPage> window;
};

TEST_F(SystemPlayerBarTest, HasNoAudioSubtitleOrQualityControl)
{
    MediaControlFooterFullView& bar = open({file(QStringLiteral("/a.mov"))});
    EXPECT_EQ(bar.audioButton(), nullptr);
    EXPECT_EQ(bar.subtitlesButton(), nullptr);
    EXPECT_EQ(bar.qualityButton(), nullptr);
    // The element type is spelled out so that the pointers, a QPushButton among them, convert to
    // QWidget. isVisibleTo asks about visibility relative to the bar, so the answer does not
    // depend on the bar itself being shown.
    for (QWidget* control : std::initializer_list<QWidget*> {bar.volumeButton(), bar.externalButton(), bar.speedButton(),
             bar.fullScreenButton(), bar.findChild<QPushButton*>(QStringLiteral("playerEpisodes"))}) {
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisibleTo(&bar));
    }
}

// The clicks fit a level of 100 minus y: 0 gives 100, 50 gives 50 and 80 gives 20. The controller
// counts from 0 to 100 while the backend takes 0 to 1, hence 50 on one side and 0.5 on the other.
TEST_F(SystemPlayerBarTest, TheVolumePopUpSetsTheClickedLevelAndDragsFromIt)
{
    MediaControlFooterFullView& bar = open({file(QStringLiteral("/a.mov"))});
    PlayerState& player = window->state();
    bar.volumeButton()->click();
    drainEvents();
    auto* volume = menu(PlayerState::volumeMenu)->findChild<VideoPlayerVolumeWidget*>();
    ASSERT_NE(volume, nullptr);
    auto* percent = menu(PlayerState::volumeMenu)->findChild<QLabel*>(QStringLiteral("playerVolumePercent"));
    ASSERT_NE(percent, nullptr);

    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(4, 0));
    EXPECT_DOUBLE_EQ(lastPlayer().state.volume, 1.0) << "the top is full volume";
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(4, 50));
    EXPECT_DOUBLE_EQ(lastPlayer().state.volume, 0.5) << "half way";
    EXPECT_EQ(percent->text(), QStringLiteral("50%"));
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(4, 80));
    EXPECT_DOUBLE_EQ(player.volumeLevel.value(), 20);

    // Two steps of 5 take the volume from 20 to 30 and reach the backend, but the drag below still
    // starts from the clicked level. This gap lets the test tell the two starting points apart.
    player.increaseVolume();
    player.increaseVolume();
    EXPECT_DOUBLE_EQ(player.volume.value(), 30) << "the keys";
    // The level follows the distance from the press, not from the previous move: from y 60 to y 35
    // is 25 up, and 20 + 25 = 45.
    QTest::mousePress(volume, Qt::LeftButton, {}, QPoint(4, 60));
    QTest::mouseMove(volume, QPoint(4, 50));
    QTest::mouseMove(volume, QPoint(4, 35));
    EXPECT_DOUBLE_EQ(player.volume.value(), 45) << "a quarter up from the clicked 20, not from the keys' 30";
    EXPECT_DOUBLE_EQ(lastPlayer().state.volume, 0.3) << "nothing is sent while dragging";
    // From 60 to 400 is 340 down, which would give 20 - 340 = -320. The level stops at 0 and
    // counts as muted.
    QTest::mouseMove(volume, QPoint(4, 400));
    EXPECT_DOUBLE_EQ(player.volume.value(), 0);
    EXPECT_TRUE(player.isMuted.value());
    // Back at y 35 the level is 45 again, so the overshoot was not accumulated, and leaving 0
    // lifts the mute. The release is what sends 0.45 to the backend.
    QTest::mouseMove(volume, QPoint(4, 35));
    QTest::mouseRelease(volume, Qt::LeftButton, {}, QPoint(4, 35));
    EXPECT_FALSE(player.isMuted.value());
    EXPECT_DOUBLE_EQ(lastPlayer().state.volume, 0.45);
}

TEST_F(SystemPlayerBarTest, ASpeedIsChosenFromItsMenuAndTheControlsMayHideAgain)
{
    MediaControlFooterFullView& bar = open({file(QStringLiteral("/a.mov"))});
    PlayerState& player = window->state();
    bar.speedButton()->click();
    drainEvents();
    ASSERT_NE(menu(PlayerState::speedMenu), nullptr);
    // The entries are told apart by their text alone, so the loop looks for the label and the
    // assertion catches a menu without it.
    QPushButton* faster = nullptr;
    for (QPushButton* entry : menu(PlayerState::speedMenu)->findChildren<QPushButton*>()) {
        faster = entry->text() == QStringLiteral("1.5X") ? entry : faster;
    }
    ASSERT_NE(faster, nullptr);
    // Set by hand so that the true expected at the end can only come from choosing the speed, not
    // from a flag that never changed.
    player.canHideControls = false;
    faster->click();
    drainEvents();
    EXPECT_DOUBLE_EQ(lastPlayer().state.playbackSpeed, 1.5);
    EXPECT_FALSE(host->isOpen(MediaControlFooterFullView::menuTagPrefix + PlayerState::speedMenu));
    EXPECT_TRUE(player.canHideControls);
}

// The menu is content of the dialog host, so this checks that hiding the bar through the
// controller reaches the host as well.
TEST_F(SystemPlayerBarTest, HidingTheControlsClosesTheOpenMenu)
{
    MediaControlFooterFullView& bar = open({file(QStringLiteral("/a.mov"))});
    bar.externalButton()->click();
    drainEvents();
    ASSERT_TRUE(host->isOpen(MediaControlFooterFullView::menuTagPrefix + PlayerState::otherPlayerMenu));
    window->state().setShowControlBar(false);
    drainEvents();
    EXPECT_FALSE(host->isOpen(MediaControlFooterFullView::menuTagPrefix + PlayerState::otherPlayerMenu));
}

TEST_F(SystemPlayerBarTest, CopyingTheLinkPausesAndCopiesTheRewrittenAddress)
{
    MediaControlFooterFullView& bar = open({file(QStringLiteral("/a.mov"))});
    // The start has to be over before the link is copied. A play recorded later would follow the
    // pause and break the checks on the last call.
    ASSERT_TRUE(waitUntil([this] { return !players.empty() && lastPlayer().calls.contains(QStringLiteral("play")); }));
    bar.copyStreamLink();
    drainEvents();
    auto* dialog = qobject_cast<StreamLinkDialog*>(host->content(StreamLinkDialog::tag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(lastPlayer().calls.last(), QStringLiteral("pause"));
    // The expected link comes from the same function the application offers for it, so the later
    // check for a.mov makes sure that the two sides do not merely agree on an empty or unrelated
    // text.
    const QString expected =
        ExternalPlayer::shareableLink(window->state().currentMediaUrl().toString(), ExternalPlayer::portalHost());
    EXPECT_TRUE(waitUntil([&expected] { return QGuiApplication::clipboard()->text() == expected; }));
    EXPECT_TRUE(expected.contains(QStringLiteral("a.mov")));
    // Emitting the dialog's own signal stands for the user closing it. If closing resumed
    // playback, a play would follow the pause in the calls.
    Q_EMIT dialog->closeRequested();
    drainEvents();
    EXPECT_FALSE(host->isOpen(StreamLinkDialog::tag));
    EXPECT_FALSE(lastPlayer().state.isPlaying) << "stays paused";
    EXPECT_EQ(lastPlayer().calls.last(), QStringLiteral("pause"));
}

TEST_F(SystemPlayerBarTest, DraggingTheProgressPausesAndPlaybackGoesOnAfterTheSeek)
{
    MediaControlFooterFullView& bar = open({file(QStringLiteral("/a.mov"))});
    // Whether playback goes on after a drag depends on its state at the press, so the controller
    // must know that it is playing before the first drag.
    ASSERT_TRUE(waitUntil([this] { return !players.empty() && window->state().isPlaying.value(); }));
    auto* progress = bar.findChild<PlayerProgressBar*>();
    ASSERT_NE(progress, nullptr);
    const int y = progress->height() / 2;
    const int w = progress->width();
    // Returns the last call made while the button was still down. It has to be read before the
    // release, which adds calls of its own.
    const auto drag = [&](int from, int to) {
        QTest::mousePress(progress, Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(progress, QPoint(to, y));
        const QString during = lastPlayer().calls.last();
        QTest::mouseRelease(progress, Qt::LeftButton, {}, QPoint(to, y));
        drainEvents();
        return during;
    };

    // Dropping the calls of the start leaves those of the drag: seek, pause, seek, play, in that
    // order.
    lastPlayer().calls.clear();
    EXPECT_EQ(drag(w / 4, w / 2), QStringLiteral("pause")) << "paused while dragged";
    // An assertion, because the lines below index the list and a shorter one would be read past
    // its end.
    ASSERT_EQ(lastPlayer().calls.size(), 4);
    EXPECT_TRUE(lastPlayer().calls[0].startsWith(QStringLiteral("seek "))) << "the press seeks";
    EXPECT_TRUE(lastPlayer().calls[2].startsWith(QStringLiteral("seek "))) << "the release seeks";
    EXPECT_EQ(lastPlayer().calls[3], QStringLiteral("play")) << "goes on after the seek";

    // Paused before the drag: it stays paused.
    lastPlayer().report([](SystemVideoValue& value) { value.isPlaying = false; });
    // The scripted pause() sends no signal, so the paused state is given through report(), which
    // makes the controller read the value again. The calls are cleared after that, leaving the
    // second drag's alone.
    drainEvents();
    lastPlayer().calls.clear();
    drag(w / 2, w / 4);
    EXPECT_FALSE(lastPlayer().calls.contains(QStringLiteral("play")));
    EXPECT_FALSE(lastPlayer().calls.contains(QStringLiteral("pause")));
}

TEST_F(SystemPlayerBarTest, AnEpisodePlaysAtOnceWithoutTheReleaseWait)
{
    open({file(QStringLiteral("/a.mov")), file(QStringLiteral("/b&c.mov"))});
    // One player exists for the first entry. The switch is recognised by a second one being made.
    ASSERT_EQ(players.size(), 1u);
    window->controlBar()->findChild<QPushButton*>(QStringLiteral("playerEpisodes"))->click();
    drainEvents();
    auto* sheet = qobject_cast<EpisodesPanel*>(host->content(EpisodesPanel::tag));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowTexts(), (QStringList {QStringLiteral("a.mov"), QStringLiteral("b&c.mov")}));
    // Qt takes a single & in a button's text as the mark of a shortcut and draws && as one &.
    // rowTexts() gives the plain name, text() the escaped one.
    EXPECT_EQ(sheet->row(1)->text(), QStringLiteral("b&&c.mov")) << "an & is shown, not taken as a shortcut mark";
    EXPECT_EQ(sheet->currentRow(), 0);
    EXPECT_FALSE(window->state().canHideControls) << "the sheet keeps the controls";
    sheet->row(1)->click();
    drainEvents();
    EXPECT_FALSE(host->isOpen(EpisodesPanel::tag));
    EXPECT_TRUE(toasts.contains(nas_file_manager::t().common().switching()));
    // The controller runs on the test's clock and nothing here advances it. Had the switch waited
    // on that clock, the second player would not have been made.
    ASSERT_EQ(players.size(), 2u) << "played at once: the clock did not move";
    EXPECT_TRUE(lastPlayer().address().path().endsWith(QStringLiteral("b&c.mov")));
    EXPECT_EQ(list->currentItem(), list->items.value().at(1));
    EXPECT_TRUE(window->state().canHideControls);
}

TEST_F(SystemPlayerBarTest, EpisodeRowsShowTheDevicesPictures)
{
    // The sheet is built directly on the list, without a page or a player, so no view is attached.
    list->initPlayer(0, {file(QStringLiteral("/sample.mov")), file(QStringLiteral("/missing.mov"))});
    // A fresh folder keeps pictures of earlier runs out of the loader's disk cache, and being
    // declared first it outlives the loader and the sheet.
    const QTemporaryDir cache;
    ImageLoader::Services loading;
    loading.account = [this] { return ImageAccount {media->options().serial, QStringLiteral("U1000")}; };
    loading.diskRoot = cache.path();
    const auto images = std::make_shared<ImageLoader>(loading);
    EpisodesPanel::Actions actions;
    actions.play = [](const PlayerEntry&, int) {};
    actions.allowHiding = [] {};
    actions.images = images;
    actions.typeIcons = true;
    EpisodesPanel sheet(*list, actions, QImage());
    sheet.resize(960, 600);
    sheet.show();
    // Asked before the test waits for anything, so the row is still in its loading state.
    EXPECT_FALSE(sheet.showsPicture(0));
    EXPECT_EQ(sheet.placeholderOf(0), QStringLiteral("filelogo/icon_t_mov")) << "the type icon while it loads";
    EXPECT_TRUE(waitUntil([&sheet] { return sheet.showsPicture(0); })) << "the device's thumbnail of the file";
    // A missing picture can only be told from a late one when loading has finished. Without this
    // wait the next check could pass too early.
    EXPECT_TRUE(waitUntil([&images] { return images->isIdle(); }));
    EXPECT_FALSE(sheet.showsPicture(1));
    EXPECT_EQ(sheet.placeholderOf(1), QStringLiteral("file/icon_file_unknown")) << "no picture to be had";
}

// The bar, its volume pop-up and the episodes sheet in both languages, when NAS_SHOT_DIR names
// a folder (offscreen is enough: the scripted player draws no picture).
TEST_F(SystemPlayerBarTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    nas_core::TranslationProvider kitTexts(new QWidget);
    // Events are drained before the grab so that pending layout and the menu just opened are in
    // the picture.
    const auto shoot = [&](const QString& name) {
        drainEvents();
        EXPECT_TRUE(root.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    };
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        // The language is set before the page is built, so its texts are made in that language
        // from the start.
        await(restoreAppLanguage(language));
        drainEvents();
        MediaControlFooterFullView& bar = open({file(QStringLiteral("/Holiday.mov")), file(QStringLiteral("/Notes.txt"))});
        window->show(); // the root showed already in the first language
        ASSERT_TRUE(waitUntil([this] { return !players.empty() && window->state().isPlaying.value(); }));
        shoot(QStringLiteral("system_%1_bar").arg(language));
        bar.volumeButton()->click();
        shoot(QStringLiteral("system_%1_volume").arg(language));
        // Closed before the next shot, or the pop-up would be in the picture of the episodes sheet
        // too.
        bar.closeMenu(PlayerState::volumeMenu);
        bar.findChild<QPushButton*>(QStringLiteral("playerEpisodes"))->click();
        shoot(QStringLiteral("system_%1_episodes").arg(language));
        host->close(EpisodesPanel::tag);
        // open() builds the new page before it lets go of the old one, so resetting here keeps two
        // pages from sharing the root.
        window.reset();
        drainEvents();
    }
    // The loop ends in zh_CN, so English is put back for the tests that run afterwards.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
