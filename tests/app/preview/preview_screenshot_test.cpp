// Writes screenshots of the preview in both languages when NAS_SHOT_DIR names a folder (run under
// Xvfb): a picture with its bar, the more menu, a RAW file loading and decoded, a live photo, and
// the details of a picture.
#include "tests/app/preview/preview_test_support.h"

#include "app/pages/preview/live_photo_views.h"
#include "app/pages/preview/photo_detail_widget.h"
#include "app/pages/preview/preview_action_bar.h"
#include "app/pages/preview/preview_entry_view.h"
#include "app/pages/preview/raw_image_widget.h"
#include "app/pages/preview/zoomable_image_view.h"
#include "app/util/app_language.h"
#include "nas_cloud_drive/i18n/strings.g.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_video_player/clip/mpv_clip_player.h"
#include "tests/support/raw_samples.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace preview_test;

// Draws a sky and hills and returns them as JPEG bytes that the fake device can serve. All
// positions are shares of the size, so the scene keeps its layout at whatever size is asked for.
QByteArray landscape(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient ends at 60 % of the height; below that the last colour carries on.
    QLinearGradient sky(0, 0, 0, size.height() * 0.6);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(200, 225, 245));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(70, 110, 80));
    painter.setPen(Qt::NoPen);
    const int w = size.width();
    const int h = size.height();
    // The multiplication comes before the division, as these are integers: at a width of 1600, w *
    // 5 / 16 is 500, while 5 / 16 alone would be 0.
    painter.drawPolygon(QPolygon({QPoint(0, h), QPoint(w * 5 / 16, h * 35 / 100), QPoint(w * 9 / 16, h * 8 / 10),
        QPoint(w * 25 / 32, h * 42 / 100), QPoint(w, h)}));
    // Painting must end before the image is saved, so that the painter no longer holds it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

class PreviewShots : public PreviewTest {
protected:
    // The page under the window's text providers, as the root view builds it.
    void showWindow()
    {
        // Replaces the fixture's window, so the dialog host has to be installed on the new one
        // below, or the pages would open outside the window being grabbed.
        window = std::make_unique<QWidget>();
        window->resize(1250, 720);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* under = new QWidget;
        under->setStyleSheet(QStringLiteral("background: white;"));
        // Built from the inside out: each provider takes the tree so far as its child, which
        // leaves the core texts outermost and the plain white widget at the bottom.
        QWidget* tree = new nas_file_manager::TranslationProvider(under);
        tree = new nas_cloud_drive::TranslationProvider(tree);
        tree = new nas_core::TranslationProvider(tree);
        layout->addWidget(tree);
        dialogs = DialogHost::install(window.get());
        window->show();
    }
};

TEST_F(PreviewShots, ScreenshotsOfThePreview)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    // True both when the variable is unset and when it is set to nothing, so a normal test run is
    // skipped before it writes a file.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    serve(QStringLiteral("/Pictures/Mountains at dawn.jpg"), landscape(QSize(1600, 1000)));
    serve(QStringLiteral("/Pictures/Lake.jpg"), landscape(QSize(1200, 900)));
    // The RAW file carries a JPEG preview of 160 x 106 inside a picture of 640 x 424, so there is
    // something to show while the full picture is decoded.
    serve(QStringLiteral("/Pictures/Camera/IMG_0042.dng"), RawSamples::dng(RawSamples::DngOptions {QSize(640, 424), {}, RawSamples::DngOptions::Preview::jpeg, QSize(160, 106)}));

    showWindow();

    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        // The language is set and its events are drained before the page opens, so the page is
        // built with the right texts.
        await(restoreAppLanguage(language));
        drainEvents();
        PreviewPage::Services given = services();
        // The order sets the order of the shots. The first picture is above 1,024,000 bytes, so
        // its bar also offers full size; the second is flagged as a live photo; the third is the
        // RAW file.
        QList<PlayerEntry> list {fileEntry(QStringLiteral("/Pictures/Mountains at dawn.jpg"), 2'400'000),
            fileEntry(QStringLiteral("/Pictures/Lake.jpg"), 300'000, QStringLiteral("PIC"), true),
            fileEntry(QStringLiteral("/Pictures/Camera/IMG_0042.dng"), 900'000)};
        PreviewPage* page = open(list, 0, true, given);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page->currentView()->isDecided() && page->currentView()->image()->hasImage(); }));
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_bar.png").arg(language)));

        page->actionBar()->tap(FileActionType::more);
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_menu.png").arg(language)));
        // The menu is closed before the details open, or it would still be in the next shot.
        dialogs->close(PreviewBottomActionBarWidget::moreTag);

        page->onAction(FileAction(QString(), QString(), FileActionType::detail));
        // The panel opens before its values are known. Waiting for the resolution keeps an
        // unfilled panel out of the shot; the null check covers the time before the panel exists.
        ASSERT_TRUE(waitUntil([&] {
            const auto* panel = qobject_cast<PhotoDetailWidget*>(dialogs->content(PhotoDetailWidget::dialogTag));
            return panel != nullptr && !panel->valueOf(QStringLiteral("resolution")).isEmpty();
        }));
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_details.png").arg(language)));
        dialogs->closeTop();
        drainEvents();

        page->next();
        // The step has built a new view, whose image may not exist yet, hence the null check on
        // each poll.
        ASSERT_TRUE(waitUntil([&] { return page->currentView()->image() != nullptr && page->currentView()->image()->hasImage(); }));
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_live.png").arg(language)));

        page->next();
        ASSERT_TRUE(waitUntil([&] { return page->currentView()->isDecided(); }));
        RawImageWidget* rawView = page->currentView()->rawView();
        ASSERT_NE(rawView, nullptr);
        // Grabbed as soon as the view has decided and before isReady is waited for: a wait here
        // would let the decoding finish and lose the loading state.
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_raw_loading.png").arg(language)));
        ASSERT_TRUE(waitUntil([&] { return rawView->isReady(); }));
        // The thumbnail's hiding runs on the test's clock, which stands still unless moved.
        // Without this step it could still lie over the decoded picture.
        clock.advance(std::chrono::milliseconds(RawImageWidget::hideThumbnailMs));
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_raw_decoded.png").arg(language)));
        // Closes this page before the next language opens its own. The file names contain the
        // language, so the second round does not overwrite the first.
        page->closeButton()->click();
        drainEvents();
    }
}

// The live photo's clip playing through libmpv (needs Xvfb with OpenGL): the backdrop stays
// around the clip's picture as it does around the still.
TEST_F(PreviewShots, ScreenshotsOfALiveClipPlaying)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    showWindow();
    // The clip is drawn through a real window, so playback waits until that window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        await(restoreAppLanguage(language));
        drainEvents();
        PreviewPage::Services given = services();
        MpvOptions options;
        // Only the sound goes to a null output here. The video output is left alone, because the
        // clip's frames have to appear in the shot.
        options.set(QStringLiteral("ao"), QStringLiteral("null"));
        given.clipPlayer = [options] { return std::make_unique<MpvClipPlayer>(options); };
        PreviewPage* page = open({fileEntry(QStringLiteral("/live.jpg"), 10'000, QStringLiteral("PIC"), true)}, 0, true, given);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page->currentView()->image() != nullptr && page->currentView()->image()->hasImage(); }));
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_live_still.png").arg(language)));
        page->currentView()->badge()->pointerEntered();
        ASSERT_TRUE(waitUntil([&] { return page->livp().isPlaying.value() && !page->livp().isBuffering.value(); }));
        // Until the shape is known the clip's view fills the whole live photo, and the width check
        // below would fail.
        ASSERT_TRUE(waitUntil([&] { return !page->livp().player()->videoSize().isEmpty(); })) << "the clip's shape";
        // A wait in real time, so that the shot shows the clip fully faded in and not a blend with
        // the still.
        QTest::qWait(PlayerNewLivePhotosWidget::fadeMs); // the cross-fade
        drainEvents();
        PlayerNewLivePhotosWidget* live = page->currentView()->livePhoto();
        EXPECT_LT(live->clipView()->width(), live->width()) << "the clip covers its picture's share only";
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/preview_%1_live_clip.png").arg(language)));
        // The pointer leaves before the page closes, so the clip is told to stop while its view
        // still exists.
        page->currentView()->badge()->pointerLeft();
        page->closeButton()->click();
        drainEvents();
    }
}

} // namespace
