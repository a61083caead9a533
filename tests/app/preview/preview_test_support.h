/*
 * Builds the preview on top of the video player fixture. Helper functions make JPEG bytes and list
 * entries, serve() puts files where the media device reads them, and services() gives the page
 * callbacks that lead back into the fixture. A test usually serves its files, calls open(), and
 * then reads what happened from the fields those callbacks fill, such as fakePlayer, playerOpened
 * and playerStart. The window must go before the picture services it uses, with the open requests
 * drained in between, and TearDown keeps that order.
 */
#pragma once

// The preview's fixture: the media device with its user signed in, sample pictures written into
// its served folder, a window with a dialog overlay, and entries as the lists make them.

#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/preview/preview_page.h"
#include "app/image_loader/preview_pictures.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_picture/raw/raw_image_processor.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_video_player/clip/clip_player.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

namespace preview_test {

using namespace video_player_test;

// A JPEG of `size` with a gradient, padded after its end to `bytes` when given.
inline QByteArray jpeg(QSize size, qint64 bytes = 0)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(40, 90, 160));
    fill.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(image.rect(), fill);
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    // The zeros follow the JPEG's end marker, so the file grows while the picture stays the same.
    // An encoding of 3'000 bytes with `bytes` = 10'000 gets 7'000 zeros; a target below the
    // encoded size, or the default 0, adds nothing.
    if (bytes > out.size()) {
        out.append(QByteArray(bytes - out.size(), '\0'));
    }
    return out;
}

// A clip player that only records, for the badge and the fade.
class FakeClipPlayer final : public ClipPlayer {
public:
    // Changes no state and emits nothing: a test that wants the clip to run calls setFlow()
    // itself.
    void play(const QUrl& clip, bool muted) override
    {
        played.append(clip);
        lastMuted = muted;
    }
    void stop() override
    {
        ++stops;
        // Back to the state of a new player, with both signals sent even when neither value
        // changed.
        setFlow(false, true);
    }
    bool isPlaying() const override { return playing; }
    bool isBuffering() const override { return buffering; }
    double volume() const override { return lastMuted ? 0.0 : 100.0; }
    QWidget* createVideoView(QWidget* parent) override { return new QWidget(parent); }
    QSize videoSize() const override { return size; }
    void setVideoSize(QSize shown)
    {
        size = shown;
        Q_EMIT videoSizeChanged(shown);
    }

    // Both fields are set before either signal goes out, so a slot that asks isPlaying() or
    // isBuffering() sees the new pair whichever signal woke it.
    void setFlow(bool nowPlaying, bool nowBuffering)
    {
        playing = nowPlaying;
        buffering = nowBuffering;
        Q_EMIT bufferingChanged(buffering);
        Q_EMIT playingChanged(playing);
    }

    QList<QUrl> played;
    bool lastMuted = false;
    int stops = 0;
    QSize size;
    bool playing = false;
    bool buffering = true;
};

// `size` is only what the entry claims; it need not match the bytes given to serve(). The name is
// the last part of the path, so "/a/b.jpg" is listed as "b.jpg".
inline std::shared_ptr<SdkFileItem> fileEntry(const QString& path, qint64 size = 10'000, const QString& type = QStringLiteral("PIC"),
    bool live = false, const QString& owner = QStringLiteral("U1000"), bool usb = false)
{
    nlohmann::ordered_json json = {{"absolute_path", path.toStdString()},
        {"file_name", QFileInfo(path).fileName().toStdString()}, {"file_type", type.toStdString()}, {"file_size", size},
        {"is_file", true}, {"uname", owner.toStdString()}, {"has_livp", live}, {"is_usb", usb}};
    return std::make_shared<SdkFileItem>(SdkFileItem(json));
}

// Unlike fileEntry(), this leaves out the name and the size, so the record holds just the path,
// the type and the owner.
inline std::shared_ptr<SdkPhotoRemote> photoEntry(const QString& path, const QString& owner = QStringLiteral("U1000"))
{
    nlohmann::ordered_json json = {{"absolute_path", path.toStdString()}, {"file_type", "PIC"}, {"uname", owner.toStdString()}};
    return std::make_shared<SdkPhotoRemote>(SdkPhotoRemote(json));
}

class PreviewTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        // A failed ASSERT in the base returns only from the base's SetUp, so it has to be asked
        // for here before `media` is used.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(cache.isValid());
        window = std::make_unique<QWidget>();
        window->resize(1250, 720);
        dialogs = DialogHost::install(window.get());
        window->show();
        PreviewPictures::Services pictureServices;
        pictureServices.diskRoot = cache.filePath(QStringLiteral("pictures"));
        // The account callback holds a copy of the serial instead of `this`, so it does not depend
        // on the fixture's lifetime.
        const QString serial = media->options().serial;
        pictureServices.account = [serial] { return ImageAccount {serial, QStringLiteral("U1000")}; };
        pictures = std::make_shared<PreviewPictures>(pictureServices);
        RawImageProcessor::Services rawServices;
        rawServices.root = cache.filePath(QStringLiteral("raw"));
        raw = std::make_shared<RawImageProcessor>(rawServices);
    }

    void TearDown() override
    {
        // The window goes first, while the services and the device are still there for whatever
        // its widgets do on the way out.
        window.reset();
        // The history record sent when a preview goes reaches the device before it stops.
        const bool settled = QTest::qWaitFor([] { return NasHttpClient::current()->requestsInFlight() == 0; }, 10'000);
        // Running out of the 10 seconds does not fail the test; the result is dropped on purpose.
        Q_UNUSED(settled)
        drainEvents();
        raw.reset();
        pictures.reset();
        VideoPlayerTest::TearDown();
    }

    // Writes a file into the media device's served folder (aside, then renamed).
    void serve(const QString& devicePath, const QByteArray& bytes)
    {
        const QString local = mediaDir() + devicePath;
        // Lets a test name folders that do not exist yet.
        QDir().mkpath(QFileInfo(local).path());
        QSaveFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        ASSERT_TRUE(file.commit());
    }

    // Needs SetUp to have run. Several callbacks capture `this`, so a page that was given them
    // must be gone before the fixture is.
    PreviewPage::Services services()
    {
        PreviewPage::Services given = PreviewPage::defaultServices(dialogs, &controllers);
        given.view.pictures = pictures;
        given.view.raw = raw;
        given.view.session = [this] { return session(); };
        given.signedInUser = [] { return QStringLiteral("U1000"); };
        given.view.originAddress = [this](QString path, QString owner) {
            QUrl url(media->baseUrl());
            // The owner is the folder in front of the path: owner U1000 and "/raw/a.dng" give
            // "/orvanas/fs/file/U1000/raw/a.dng".
            url.setPath(QStringLiteral("/orvanas/fs/file/") + owner + path);
            url.setQuery(QStringLiteral("quality=Origin&sid=%1&nas=%2").arg(media->options().sessionId, media->options().serial));
            return url.toString(QUrl::FullyEncoded);
        };
        given.clipPlayer = [this]() -> std::unique_ptr<ClipPlayer> {
            auto player = std::make_unique<FakeClipPlayer>();
            // The page owns the player and this pointer only watches it: it is good while the page
            // keeps that player, and the next one made replaces it.
            fakePlayer = player.get();
            return player;
        };
        given.view.openPlayer = [this](PlayerEntry entry, qint64 start) {
            playerOpened = entry;
            playerStart = start;
        };
        return given;
    }

    // Opens the preview as the file page does and returns it.
    PreviewPage* open(QList<PlayerEntry> items, int index, bool isFromFolder = true, PreviewPage::Services given = {})
    {
        // Missing pictures mean that no services were given. A test that changes one service must
        // start from services(), or its whole set is replaced here.
        if (!given.view.pictures) {
            given = services();
        }
        PreviewPage::open(std::move(items), index, isFromFolder, std::move(given));
        drainEvents();
        return qobject_cast<PreviewPage*>(dialogs->content(PreviewPage::dialogTag));
    }

    QTemporaryDir cache;
    std::unique_ptr<QWidget> window;
    DialogHost* dialogs = nullptr;
    ControllerRegistry controllers;
    std::shared_ptr<PreviewPictures> pictures;
    std::shared_ptr<RawImageProcessor> raw;
    FakeClipPlayer* fakePlayer = nullptr;
    PlayerEntry playerOpened;
    // -1 tells a player that was never opened from one opened at position 0.
    qint64 playerStart = -1;
};

} // namespace preview_test
