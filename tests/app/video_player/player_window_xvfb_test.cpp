// Screenshots of the libmpv window with its overlays, menus, selectors and error view in both
// languages, when NAS_SHOT_DIR names a folder. Needs a display with OpenGL (run under Xvfb with
// QT_QPA_PLATFORM=xcb); the test run of the suite leaves it out.
#include "tests/app/video_player/player_kit_test_support.h"

#include "app/pages/video_player/media_control_footer_full_view.h"
#include "app/pages/video_player/media_kit_player_page.h"
#include "app/pages/video_player/player_window.h"
#include "app/pages/video_player/widget/episodes_panel.h"
#include "app/pages/video_player/widget/spu_select.h"
#include "app/pages/video_player/widget/track_select_panel.h"
#include "app/util/app_language.h"
#include "app/util/label_text.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_video_player/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_video_player/mpv/mpv_video_widget.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

using namespace player_kit_test;

// Produces pictures for a person to look at; apart from a few preconditions nothing about the look
// is checked. For each language the test builds a fresh window, plays a real film to a steady
// paused frame, then puts the page into one state after another and calls shoot for each. States
// are undone before the next picture, since all of them share one page. A second player, for a
// film that fails to open, follows in the same window before it is destroyed.
class PlayerWindowXvfb : public PlayerKitTest {
protected:
    // Needs folder and window to be set already. The wait is in real time because the animations
    // run on it. A picture that cannot be saved is reported without ending the test, so the others
    // are still taken.
    void shoot(const QString& name)
    {
        QTest::qWait(350); // the controls' slide and a few frames
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }

    QString folder;
    std::unique_ptr<QWidget> window;
};

TEST_F(PlayerWindowXvfb, Screenshots)
{
    folder = qEnvironmentVariable("NAS_SHOT_DIR");
    // Without a folder the test is skipped, not failed, and no window is created.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    // As the root view does: the kit's and the player's texts follow the language too.
    nas_core::TranslationProvider kitTexts(new QWidget);
    nas_video_player::TranslationProvider playerTexts(new QWidget);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        // The language is switched before the window is built, so every widget starts with the
        // right texts.
        await(restoreAppLanguage(language));
        drainEvents();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        DialogHost* host = DialogHost::install(window.get());
        window->show();
        // Without a window that is really on the screen the pictures would be worthless, so the
        // test ends here if it is not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));

        PlayerWindow::Services services;
        services.page.kit = this->services();
        MpvOptions options = MpvOptions::videoPlayer();
        // The null audio output discards the sound but keeps its timing, so the film plays at
        // normal speed on a machine without a sound device. The video output is left at its
        // default, unlike in the offscreen tests.
        options.set(QStringLiteral("ao"), QStringLiteral("null"));
        services.page.kit.playerOptions = options;
        const QList<PlayerEntry> entries {file(QStringLiteral("/tracks.mkv")), file(QStringLiteral("/sample.mp4"))};
        list->initPlayer(0, entries);
        MediaKitPlayerPage* page = PlayerWindow::openFile(*host, *list, entries[0], {}, services);
        ASSERT_NE(page, nullptr);
        PlayerKitState& kit = page->state();
        // One and a half seconds in, there is a decoded frame to show and the progress bar has
        // visibly moved; pausing then keeps both the same in the following pictures.
        ASSERT_TRUE(waitUntil([&kit] { return kit.position.value() > 1500; }));
        kit.pause();
        ASSERT_TRUE(waitUntil([&kit] { return !kit.isPlaying; }));
        shoot(QStringLiteral("window_%1_paused").arg(language));

        // The text of Arrow Up at 50 (the keys themselves are tested offscreen).
        page->showOsc(label_text::withColon(nas_file_manager::t().common().volume(), nas_file_manager::t()) + QStringLiteral("50"));
        shoot(QStringLiteral("window_%1_volume_key").arg(language));

        MediaControlFooterFullView* bar = page->controlBar();
        for (const QString& menu : {PlayerKitState::speedMenu, PlayerKitState::qualityMenu, PlayerKitState::volumeMenu,
                 PlayerKitState::otherPlayerMenu}) {
            // Each menu is closed again before the next opens, so a picture shows one menu only.
            bar->openMenu(menu);
            shoot(QStringLiteral("menu_%1_%2").arg(language, menu));
            bar->closeMenu(menu);
        }
        QTest::mouseClick(bar->audioButton(), Qt::LeftButton);
        shoot(QStringLiteral("selector_%1_audio").arg(language));
        host->close(TrackSelectPanel::tag);
        QTest::mouseClick(bar->subtitlesButton(), Qt::LeftButton);
        shoot(QStringLiteral("selector_%1_subtitles").arg(language));
        // Audio and subtitles use the same panel under the same tag, so the first must be closed
        // before the second is opened.
        host->close(TrackSelectPanel::tag);

        Q_EMIT page->subtitleFilesRequested();
        QTest::qWait(500); // the folder's listing
        shoot(QStringLiteral("selector_%1_subtitle_files").arg(language));
        host->close(SpuSelect::tag);

        Q_EMIT page->episodesRequested();
        shoot(QStringLiteral("sheet_%1_episodes").arg(language));
        host->close(EpisodesPanel::tag);

        bar->copyStreamLink();
        shoot(QStringLiteral("dialog_%1_stream_link").arg(language));
        // The link dialog is the topmost one at this point, so closing the top removes it and
        // leaves the player open.
        host->closeTop();

        kit.setShowControlBar(false);
        shoot(QStringLiteral("window_%1_controls_hidden").arg(language));
        kit.setShowControlBar(true);

        // The text is set before the view is shown, so the picture has this message and not the
        // general one.
        kit.isErrorCodeText = nas_file_manager::t().mine().unableToOpenTheStream();
        kit.isShowErrorPlayerWidget = true;
        shoot(QStringLiteral("window_%1_error").arg(language));
        // The error has to be cleared first, because the error view hides the loading indicator
        // that the next picture is about.
        kit.isShowErrorPlayerWidget = false;
        kit.hasChangeVideo = true;
        shoot(QStringLiteral("window_%1_loading").arg(language));

        PlayerWindow::close(*host);
        // The first page is fully gone before another player opens on the same host.
        drainEvents();

        // A library film whose stream does not open: the bar still names the chosen quality.
        const QList<PlayerEntry> films {film(QStringLiteral("/truncated.mp4"))};
        MediaKitPlayerPage* filmPage = PlayerWindow::openFilm(*host, *list, 0, films, services);
        ASSERT_NE(filmPage, nullptr);
        PlayerKitState& filmKit = filmPage->state();
        ASSERT_TRUE(waitUntil([&filmKit] { return filmKit.isShowErrorPlayerWidget.value(); }));
        // The failure is awaited and then cleared by hand, so that the picture shows the bar
        // itself without the error view over it.
        filmKit.isShowErrorPlayerWidget = false;
        filmKit.setShowControlBar(true);
        shoot(QStringLiteral("window_%1_film_quality").arg(language));
        PlayerWindow::close(*host);
        drainEvents();
        window.reset();
        drainEvents();
    }
    // The language holds for the whole process, so it is put back for tests that expect English
    // texts.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
