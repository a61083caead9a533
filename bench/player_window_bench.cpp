// The libmpv player window over the fake device (in this process, on 127.0.0.1), each figure
// beside the bare core, min / median / max over a few rounds. Offscreen there is no OpenGL, so
// the picture is libmpv's software renderer drawn by a small widget of this file, in the window
// and bare alike.
//
// 1. The preview's play button to the window's first frame, against the core's bare first frame
//    (MpvPlayer and a software frame source opening the same stream, as bench_playback_bench).
//    The difference is the window's own road: the stream check, the play list and the open.
// 2. A press on the control bar's progress bar (paused) to the frame at its target, against the
//    core's seek to its drawn frame.
// 3. UI-thread time per position event with the window's bar and labels bound (events sent to
//    the paused window's player, each to its painted frame), against one label's text update
//    painted; and the UI thread's CPU per event while a 60 frames-a-second clip plays.
// 4. The window's frame (its picture under the top strip, the control bar and the rest, painted
//    whole) over a playing 1080p clip, against the bare picture widget over the same clip.
//
// Media are made with ffmpeg into the build tree on the first run.
//
//   bench_player_window_bench [rounds]
#include "app/pages/preview/preview_entry_view.h"
#include "app/pages/preview/preview_page.h"
#include "app/pages/video_player/media_control_footer_full_view.h"
#include "app/pages/video_player/media_kit_player_page.h"
#include "app/pages/video_player/player_window.h"
#include "app/pages/video_player/resume_store.h"
#include "app/pages/video_player/widget/player_progress_bar.h"
#include "app/image_loader/preview_pictures.h"
#include "bench/support/loopback_settings.h"
#include "bench/support/quiet_console.h"
#include "bench/support/ratio_spread.h"
#include "bench/support/run_home.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_software_frame_source.h"
#include "nas_video_player/mpv/mpv_trusted_authorities.h"
#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/media_endpoints.h"
#include "tests/support/fake_device/path_pattern.h"
#include "tests/support/fake_device/route_table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Both sides of each comparison use this size: the stage's window, the software frame sources and
// the bare windows, so a ratio compares equal numbers of pixels.
constexpr QSize windowSize {1280, 720};
// Shares of the clip's length, ordered to jump back and forth so that no target lies close to the
// one before. On an 8 s clip 0.2 is 1.6 s, 0.75 is 6 s and 0.4 is 3.2 s.
const std::vector<double> seekShares {0.2, 0.75, 0.4, 0.9, 0.1, 0.55, 0.3};

// The picture offscreen: each frame libmpv's software renderer draws, painted scaled.
class SoftwareVideo final : public QWidget {
public:
    SoftwareVideo(MpvPlayer& player, QWidget* parent)
        : QWidget(parent)
        , frames_(player, windowSize)
    {
        // update() only asks for a paint, and Qt may merge several requests into one. That is why
        // the rounds count framesRendered() and not paints when they wait for a picture.
        QObject::connect(&frames_, &MpvSoftwareFrameSource::frameRendered, this, [this] { update(); });
    }
    int framesRendered() const { return frames_.framesRendered(); }
    MpvSoftwareFrameSource& frames() { return frames_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        // Until libmpv has drawn something the widget stays black. Afterwards the frame is
        // stretched over the whole widget, without keeping its aspect ratio.
        if (!frames_.lastFrame().isNull()) {
            painter.drawImage(rect(), frames_.lastFrame());
        }
    }

private:
    MpvSoftwareFrameSource frames_;
};

double msOf(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

bool waitFor(const std::function<bool()>& condition, int milliseconds = 20'000)
{
    // qWaitFor runs the event loop while it waits, so the player's queued signals, paints and
    // deferred deletes get through. It gives false when the time runs out, and callers then leave
    // the figure out.
    return QTest::qWaitFor(condition, milliseconds);
}

double threadCpuMs()
{
    // RUSAGE_THREAD counts the calling thread alone, so libmpv's own threads stay out of the
    // figure. Call it on the UI thread, twice, and take the difference. User and system time are
    // added: 1 s and 250000 us together make 1250 ms.
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_stime.tv_sec)) * 1000.0
           + (static_cast<double>(usage.ru_utime.tv_usec) + static_cast<double>(usage.ru_stime.tv_usec)) / 1000.0;
}

// ffmpeg makes what is missing of the clips; false when it fails.
bool makeMedia(const QString& folder)
{
    // With -nostdin ffmpeg leaves the terminal's input alone, and -y lets it overwrite a part file
    // left by an interrupted run instead of asking.
    const QStringList common {"-nostdin", "-y", "-v", "error"};
    // The test source makes RGB pictures; yuv420p turns them into the 4:2:0 form that ordinary
    // H.264 video has, which libx264 would not choose by itself here.
    const QStringList video {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    // In each job -g equals the frame rate, so key frames are at most one second apart and an
    // exact seek decodes about a second at the most. The faststart flag puts the MP4 index first,
    // so a player reading over HTTP can begin without fetching the file's end.
    const QList<QPair<QString, QStringList>> jobs {
        {"sample.mp4", QStringList {"-f", "lavfi", "-i", "testsrc=duration=8:size=320x240:rate=25", "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=8"} + video + QStringList {"-g", "25", "-c:a", "aac", "-shortest",
                           "-movflags", "+faststart"}},
        {"sixty.mp4", QStringList {"-f", "lavfi", "-i", "testsrc=duration=12:size=320x240:rate=60"} + video
                          + QStringList {"-g", "60", "-movflags", "+faststart"}},
        {"hd.mp4", QStringList {"-f", "lavfi", "-i", "testsrc2=duration=12:size=1920x1080:rate=30"} + video
                       + QStringList {"-g", "30", "-movflags", "+faststart"}},
    };
    QDir().mkpath(folder);
    for (const auto& [name, arguments] : jobs) {
        const QString target = folder + QLatin1Char('/') + name;
        // A clip that exists is taken as it is, whatever arguments made it. After changing a job,
        // delete the old file from the media folder, or the change has no effect.
        if (QFileInfo::exists(target)) {
            continue;
        }
        QProcess ffmpeg;
        // ffmpeg writes to a part name that is renamed only after exit code 0, so a broken run
        // leaves nothing that the exists check would accept. The part name still ends in .mp4
        // because ffmpeg picks the container from the suffix.
        ffmpeg.start(QStringLiteral(NAS_FFMPEG_PROGRAM), common + arguments + QStringList {target + ".part.mp4"});
        if (!ffmpeg.waitForFinished(120'000) || ffmpeg.exitCode() != 0
            || !QFile::rename(target + ".part.mp4", target)) {
            std::fprintf(stderr, "ffmpeg failed on %s: %s\n", qPrintable(name), ffmpeg.readAllStandardError().constData());
            return false;
        }
    }
    return true;
}

std::shared_ptr<SdkFileItem> videoEntry(const QString& path)
{
    // The path is the device's, such as /sample.mp4. The same path under the media folder gives
    // the size, which works because the device serves that folder as its root.
    const nlohmann::ordered_json json {{"absolute_path", path.toStdString()},
        {"file_name", QFileInfo(path).fileName().toStdString()}, {"file_type", "VIDEO"}, {"uname", "U1000"}, {"is_file", true},
        {"file_size", QFileInfo(QStringLiteral(NAS_BENCH_MEDIA_DIR) + path).size()}};
    return std::make_shared<SdkFileItem>(SdkFileItem(json));
}

MpvOptions softwareDrawn()
{
    MpvOptions options = MpvOptions::videoPlayer();
    // The null audio output needs no sound card yet still keeps playback at its normal speed, so
    // the clips run in real time on a machine without sound.
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    return options;
}

// The stage: the fake device, a window with its dialog host, and the services of the preview and
// the player window as the file page gives them.
struct Stage {
    Stage(FakeDevice& serving, std::shared_ptr<ResumeStore> resume, QString pictureCache)
        : device(serving)
        , store(std::move(resume))
        , pictures(std::move(pictureCache))
    {
    }

    // Borrowed: the device must outlive the stage. The service callbacks below capture the stage's
    // address as well, so the stage must stay in place while a window it opened is alive.
    FakeDevice& device;
    std::shared_ptr<ResumeStore> store;
    QString pictures;
    QWidget window;
    // Null until main installs the host on the window, which has to happen before any round, since
    // opening and closing the windows goes through it.
    DialogHost* host = nullptr;
    // Set by the video output callback and not cleared when a window closes. The rounds that read
    // it set it to null before opening, so a non-null value means the new window's picture.
    SoftwareVideo* video = nullptr; // the open window's picture
    MediaKitPlayerPage* playerPage = nullptr;

    StreamSession session() const
    {
        return StreamSession {device.baseUrl(), QStringLiteral("U1000"), device.options().sessionId, device.options().serial};
    }

    PlayerWindow::Services windowServices(MpvOptions options)
    {
        PlayerWindow::Services services;
        // A reference into the struct being returned, so what is set on kit ends up in services.
        PlayerKitServices& kit = services.page.kit;
        kit.opener.session = [this] { return session(); };
        kit.opener.vruxChannel = [] { return false; };
        kit.opener.connective = [] { return true; };
        kit.progress = PlaybackProgress::Services {store, [] { return QStringLiteral("SN1"); }};
        kit.playerOptions = std::move(options);
        // These callbacks do nothing on purpose: the run changes no real window state, holds no
        // wake lock and shows no toasts, and their cost stays out of the figures.
        kit.windowControl = [](const QString&) {};
        kit.wakeLock = [](const QString&) {};
        kit.toast = [](const QString&) {};
        kit.handOverMov = [](const PlayerEntry&) {};
        // The page passes in its player and the parent widget. The parent owns the new widget,
        // while the stage keeps a plain pointer to it for counting frames.
        services.page.videoOutput = [this](MpvPlayer& player, QWidget* parent) {
            video = new SoftwareVideo(player, parent);
            return video;
        };
        return services;
    }

    PreviewPage::Services previewServices()
    {
        // Starts from the page's own defaults and replaces only what must point at the fake device
        // or stay inside the run's home folder.
        PreviewPage::Services services = PreviewPage::defaultServices(host, nullptr);
        PreviewPictures::Services cache;
        cache.diskRoot = pictures;
        // The serial is copied into the callback, so the picture cache, which is held by a shared
        // pointer, does not depend on the stage for it.
        const QString serial = device.options().serial;
        cache.account = [serial] { return ImageAccount {serial, QStringLiteral("U1000")}; };
        services.view.pictures = std::make_shared<PreviewPictures>(cache);
        services.view.session = [this] { return session(); };
        services.signedInUser = [] { return QStringLiteral("U1000"); };
        // Answers at once with success and sends no request. The lambda captures nothing, so the
        // coroutine has no captured state that could die before it finishes.
        services.addPicToHistory = [](QList<SdkRecentHistoryPicture>) -> QCoro::Task<SdkDummyResponse> {
            SdkDummyResponse done;
            done.status = true;
            co_return done;
        };
        services.openPlayerWindow = [this](std::shared_ptr<PlayerSdk> list, PlayerEntry entry, qint64 start) {
            // A start of zero or less is handed on as an empty QVariant, meaning no start
            // position; 5000, for example, is passed on as it is.
            const QVariant startArgument = start > 0 ? QVariant(start) : QVariant();
            playerPage = PlayerWindow::openFile(*host, *list, entry, startArgument, windowServices(softwareDrawn()));
            if (playerPage != nullptr) {
                // openFile gets the list by reference, so somebody has to keep it alive. The
                // lambda holds the shared pointer, and the connection holds the lambda until the
                // page is destroyed, so the list lives just as long as the page that plays from
                // it.
                QObject::connect(playerPage, &QObject::destroyed, [keep = std::move(list)] { Q_UNUSED(keep) });
            }
        };
        return services;
    }
};

// Closes the player window and waits until it is gone (it plays from a list of the caller).
void closeWindow(Stage& stage)
{
    // Taken before the close, while the host can still find the content. The QPointer turns null
    // when the widget is really destroyed, which may be later than the close itself; if there was
    // no window it is null already and the wait ends at once.
    const QPointer<QWidget> shown(stage.host->content(PlayerWindow::tag));
    PlayerWindow::close(*stage.host);
    waitFor([&] { return shown.isNull(); }, 10'000);
}

// Shared by the window's rounds and the core's, each filling its own part. The core leaves the
// load steps empty, the window leaves playerMade and caFile empty, and in the core's rounds built
// means the player plus its frame source.
struct WindowFigures {
    std::vector<double> firstFrames;
    // The window's first frame in parts: the click building the window, then until libmpv starts
    // loading (the stream check and the play list), the load, and the loaded media's first frame.
    std::vector<double> built, toLoadStart, loadToLoaded, loadedToFrame;
    std::vector<double> playerMade; // the core's: MpvPlayer alone
    std::vector<double> caFile;     // the trusted authorities' file every player is made with
    std::vector<double> seeks;
};

// A bar press at `share` of its width, to the first frame drawn after the seek completed.
std::optional<double> barSeek(MediaKitPlayerPage& page, SoftwareVideo& video, double share)
{
    PlayerProgressBar* bar = page.controlBar()->progressBar();
    // Two conditions are needed. A higher frame count alone could come from a frame drawn before
    // the seek took hold, and playbackRestarted alone does not show that a picture was drawn.
    const int before = video.framesRendered();
    bool restarted = false;
    const QMetaObject::Connection connection
        = QObject::connect(&page.state().player(), &MpvPlayer::playbackRestarted, [&restarted] { restarted = true; });
    QElapsedTimer timer;
    timer.start();
    // The share becomes a pixel of the bar: on a bar 1000 pixels wide 0.75 presses at x = 750,
    // halfway down. The bar must therefore be laid out already.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(static_cast<int>(bar->width() * share), bar->height() / 2));
    const bool drawn = waitFor([&] { return restarted && video.framesRendered() > before; });
    // The lambda writes to a local variable, so the connection has to go before the function
    // returns, also after a timeout.
    QObject::disconnect(connection);
    // A timeout gives no value, so the 20 s limit never enters the figures as if it were a seek
    // time.
    return drawn ? std::optional<double>(msOf(timer)) : std::nullopt;
}

// The preview of a video, its play button, the window's first frame; then bar seeks, paused.
WindowFigures windowRounds(Stage& stage, int rounds)
{
    WindowFigures figures;
    for (int round = 0; round < rounds; ++round) {
        PreviewPage::open({videoEntry(QStringLiteral("/sample.mp4"))}, 0, true, stage.previewServices());
        // Lets the freshly opened preview handle its pending events before its view and play
        // button are looked up.
        QCoreApplication::processEvents();
        auto* preview = qobject_cast<PreviewPage*>(stage.host->content(PreviewPage::dialogTag));
        if (preview == nullptr || preview->currentView() == nullptr || preview->currentView()->playButton() == nullptr) {
            return figures;
        }
        // Cleared before the click, so that whatever is found afterwards belongs to this round's
        // window and not to the last one.
        stage.video = nullptr;
        stage.playerPage = nullptr;
        QElapsedTimer timer;
        timer.start();
        preview->currentView()->playButton()->click();
        // click() runs the button's handler before it returns, so this reads the time the UI
        // thread spent in the click itself, up to the built window.
        const double built = msOf(timer);
        double started = -1;
        double loaded = -1;
        if (stage.playerPage != nullptr) {
            MpvPlayer& player = stage.playerPage->state().player();
            // These lambdas write to locals of this round. The page is their context object, so
            // they are cut off when it is destroyed, and closeWindow waits for that before the
            // round's variables go.
            QObject::connect(&player, &MpvPlayer::fileStarted, stage.playerPage, [&] { started = msOf(timer); });
            QObject::connect(&player, &MpvPlayer::fileLoaded, stage.playerPage, [&] { loaded = msOf(timer); });
        }
        if (waitFor([&] { return stage.video != nullptr && stage.video->framesRendered() > 0; })) {
            const double first = msOf(timer);
            // The four parts add up to the whole. With the window built at 40 ms, loading started
            // at 55, loaded at 70 and the first frame at 90, they are 40, 15, 15 and 20.
            figures.firstFrames.push_back(first);
            figures.built.push_back(built);
            figures.toLoadStart.push_back(started - built);
            figures.loadToLoaded.push_back(loaded - started);
            figures.loadedToFrame.push_back(first - loaded);
        }
        if (stage.playerPage != nullptr && stage.video != nullptr) {
            MediaKitPlayerPage& page = *stage.playerPage;
            // A press at a share of the bar means a time only once the length is known, so the
            // seeks wait for both the length and a seekable stream.
            waitFor([&] { return page.state().isSeekable.value() && page.state().totalDuration.value() > 0; });
            page.state().pause();
            // Gives the pause time to take effect and the last playing frames time to be drawn, so
            // that they are not counted as a seek's frame.
            QTest::qWait(200);
            for (const double share : seekShares) {
                if (const auto ms = barSeek(page, *stage.video, share)) {
                    figures.seeks.push_back(*ms);
                }
            }
        }
        closeWindow(stage);
        // The preview goes after the player window, and again the wait is for its destruction, so
        // the next round starts with a newly made preview.
        const QPointer<QWidget> previewShown(preview);
        stage.host->close(PreviewPage::dialogTag);
        waitFor([&] { return previewShown.isNull(); }, 5'000);
    }
    return figures;
}

// The core alone: a new player each round to its first drawn frame, then seeks while paused.
WindowFigures coreRounds(const QUrl& address, int rounds, double duration)
{
    WindowFigures figures;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer authorities;
        authorities.start();
        const QString caFile = MpvTrustedAuthorities::caFile();
        figures.caFile.push_back(msOf(authorities));
        // One timer is read twice, so built includes playerMade: readings of 12 and 15 ms mean 3
        // ms for the frame source.
        QElapsedTimer making;
        making.start();
        MpvPlayer player(softwareDrawn());
        figures.playerMade.push_back(msOf(making));
        // Declared after the player, so it is destroyed before the player it draws from. Keep this
        // order.
        MpvSoftwareFrameSource frames(player, windowSize);
        figures.built.push_back(msOf(making));
        // Started only now, so the core's first frame covers the open alone; the making of the
        // player and frame source is reported separately.
        QElapsedTimer timer;
        timer.start();
        player.open(address);
        if (!waitFor([&] { return frames.framesRendered() > 0; })) {
            // A round without a frame adds no first frame and no seeks, but its making times are
            // already stored, so those lists can be longer.
            continue;
        }
        figures.firstFrames.push_back(msOf(timer));
        player.pause();
        QTest::qWait(200);
        for (const double share : seekShares) {
            const int before = frames.framesRendered();
            bool restarted = false;
            const QMetaObject::Connection connection
                = QObject::connect(&player, &MpvPlayer::playbackRestarted, [&restarted] { restarted = true; });
            QElapsedTimer seek;
            seek.start();
            // The target is cut to whole seconds: 0.2 of 8 s is 1.6 and becomes 1, while 0.55
            // gives 4.4 and becomes 4. The duration must be given in seconds.
            player.seek(static_cast<double>(static_cast<qint64>(share * duration)));
            if (waitFor([&] { return restarted && frames.framesRendered() > before; })) {
                figures.seeks.push_back(msOf(seek));
            }
            QObject::disconnect(connection);
        }
    }
    return figures;
}

// Counts the paints of a widget.
class PaintCount final : public QObject {
public:
    // Watches through an event filter, so the widget itself needs no change. Qt drops the filter
    // by itself when either object is destroyed.
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counts paint events, so several update requests merged into one paint count once.
        // Returning false afterwards lets the widget paint as usual.
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

struct PositionFigures {
    std::vector<double> bound;      // ms per event, to its painted frame
    std::vector<double> oneLabel;   // ms per label update, painted
    double playingCpuUsPerEvent = 0;
    double bareEventsPerSecond = 0;
    double bareCpuUsPerEvent = 0; // the core alone, nothing bound
    // Together with barVisible this shows whether the bar really painted, as a hidden widget gets
    // no paint events and would make the events look cheap.
    int barPaints = 0;
    bool barVisible = false;
    double eventsPerSecond = 0;
};

// The window on the 60 frames-a-second clip with its player headless (no picture).
// The UI thread's CPU per position event of `player` over 4 s: {events a second, us per event}.
std::pair<double, double> cpuPerEvent(MpvPlayer& player)
{
    int events = 0;
    const QMetaObject::Connection counting = QObject::connect(&player, &MpvPlayer::positionChanged, [&events] { ++events; });
    // The wait below runs the event loop on this same thread, so the difference holds all the UI
    // work done meanwhile, painting included. Time spent asleep adds nothing.
    const double cpuBefore = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(4000);
    const double cpu = threadCpuMs() - cpuBefore;
    QObject::disconnect(counting);
    // The rate uses the measured time, since the wait can overrun. With 240 events in 4 s and 48
    // ms of CPU it gives 60 events a second and 200 us each; without events the cost is 0 instead
    // of a division by zero.
    return {events / (msOf(wall) / 1000.0), events == 0 ? 0.0 : cpu * 1000.0 / events};
}

PositionFigures positionRounds(Stage& stage, const QUrl& bareAddress, int rounds)
{
    PositionFigures figures;
    MpvOptions headless = MpvOptions::videoPlayer();
    // With the null video output the clip is still decoded and timed, but no picture is drawn,
    // which leaves the bar and labels as the work to be measured.
    headless.set(QStringLiteral("vo"), QStringLiteral("null"));
    headless.set(QStringLiteral("ao"), QStringLiteral("null"));
    headless.set(QStringLiteral("vid"), QStringLiteral("auto"));
    PlayerSdk list;
    const PlayerEntry entry = videoEntry(QStringLiteral("/sixty.mp4"));
    list.initPlayer(0, {entry});
    PlayerWindow::Services services = stage.windowServices(headless);
    // An empty widget replaces the software picture, so painting video frames does not mix with
    // the cost of the position events.
    services.page.videoOutput = [](MpvPlayer&, QWidget* parent) { return new QWidget(parent); };
    MediaKitPlayerPage* page = PlayerWindow::openFile(*stage.host, list, entry, {}, services);
    // The page's state counts in milliseconds while the player's own position is in seconds, so
    // this 1000 matches the 1.0 waited for with the bare player. One second of lead plus the 4 s
    // measurement stays well inside the 12 s clip.
    if (page == nullptr || !waitFor([&] { return page->state().position.value() > 1000; })) {
        return figures;
    }
    // Playing: the UI thread's CPU per position event.
    std::tie(figures.eventsPerSecond, figures.playingCpuUsPerEvent) = cpuPerEvent(page->state().player());

    // Paused: events sent by hand, each to its frame painted.
    page->state().pause();
    // Waits for the player's own position events to die down, so that the events timed below are
    // the ones sent by hand.
    QTest::qWait(300);
    MpvPlayer& player = page->state().player();
    PaintCount barPaints(page->controlBar()->progressBar());
    for (int event = 0; event < 200 * rounds; ++event) {
        QElapsedTimer timer;
        timer.start();
        // Sends the player's signal as if libmpv had moved on by one frame of a 60 frames-a-second
        // clip: event 0 is 1.0 s, event 60 is 2.0 s. Directly connected slots run inside the emit,
        // and processEvents then delivers the paints they asked for.
        Q_EMIT player.positionChanged(1.0 + event * (1.0 / 60.0));
        QCoreApplication::processEvents();
        figures.bound.push_back(msOf(timer));
    }
    // The label's size and font are copied, and the bar's figures read, before closeWindow
    // destroys these widgets; the pointer must not be used after it.
    const QLabel* shownPosition = page->controlBar()->positionLabel();
    const QSize labelSize = shownPosition->size();
    const QFont labelFont = shownPosition->font();
    figures.barPaints = barPaints.count;
    figures.barVisible = page->controlBar()->progressBar()->isVisible();
    closeWindow(stage);

    QWidget plain;
    plain.resize(windowSize);
    auto* column = new QVBoxLayout(&plain);
    auto* label = new QLabel(&plain);
    // Same font and fixed size as the window's position label, so the comparison is between equal
    // areas of text.
    label->setFont(labelFont);
    label->setFixedSize(labelSize);
    column->addWidget(label);
    column->addStretch(1);
    plain.show();
    QCoreApplication::processEvents();
    for (int event = 0; event < 200 * rounds; ++event) {
        QElapsedTimer timer;
        timer.start();
        // The text differs on every event, because QLabel does nothing when it is set to the text
        // it already has. Event 754 is second 12 with 34 left over and reads 00:12.34.
        const int second = event / 60;
        label->setText(QStringLiteral("%1:%2").arg(second / 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'))
                       + QStringLiteral(".%1").arg(event % 60));
        QCoreApplication::processEvents();
        figures.oneLabel.push_back(msOf(timer));
    }
    // Made after the window has closed, with the same options, so the two players do not compete
    // for the processor and differ only in what is bound to them.
    MpvPlayer bare(headless);
    bare.open(bareAddress);
    if (waitFor([&] { return bare.position() > 1.0; })) {
        std::tie(figures.bareEventsPerSecond, figures.bareCpuUsPerEvent) = cpuPerEvent(bare);
    }
    return figures;
}

// Times `painted->repaint()` on each new frame of `video` for `milliseconds`.
std::vector<double> framePaints(SoftwareVideo& video, QWidget& painted, int milliseconds)
{
    std::vector<double> times;
    // The new connection adds a paint on top of the picture's own update. repaint() paints before
    // it returns, children included, so the timer covers a whole paint; update() would return at
    // once and measure nothing.
    const QMetaObject::Connection connection
        = QObject::connect(&video.frames(), &MpvSoftwareFrameSource::frameRendered, &painted, [&] {
              QElapsedTimer timer;
              timer.start();
              painted.repaint();
              times.push_back(msOf(timer));
          });
    QTest::qWait(milliseconds);
    // The lambda fills a local list, so it is disconnected before that list is returned.
    QObject::disconnect(connection);
    return times;
}

struct OverlayFigures {
    std::vector<double> window;
    std::vector<double> bare;
    int windowFrames = 0;
    int bareFrames = 0;
};

OverlayFigures overlayRounds(Stage& stage, const QUrl& bareAddress, int rounds)
{
    OverlayFigures figures;
    // Both halves are measured for the same time. The default 5 rounds give 7.5 s, which fits in
    // the 12 s clip.
    const int milliseconds = 1500 * rounds;
    {
        // The window plays from this local list, so closeWindow must come before the end of the
        // block. It also means that the window's player is gone before the bare one starts.
        PlayerSdk list;
        const PlayerEntry entry = videoEntry(QStringLiteral("/hd.mp4"));
        list.initPlayer(0, {entry});
        stage.video = nullptr;
        MediaKitPlayerPage* page = PlayerWindow::openFile(*stage.host, list, entry, {}, stage.windowServices(softwareDrawn()));
        // Waits past the first few frames so that the costs of starting up are not timed as
        // ordinary frames.
        if (page != nullptr && waitFor([&] { return stage.video != nullptr && stage.video->framesRendered() > 5; })) {
            const int before = stage.video->framesRendered();
            figures.window = framePaints(*stage.video, *page, milliseconds);
            figures.windowFrames = stage.video->framesRendered() - before;
        }
        closeWindow(stage);
    }
    // Declared before the window, so that at the end the window and the picture widget in it are
    // destroyed first and the player last.
    MpvPlayer player(softwareDrawn());
    QWidget bareWindow;
    bareWindow.resize(windowSize);
    auto* column = new QVBoxLayout(&bareWindow);
    // Without margins the picture fills the whole window, the full 1280x720.
    column->setContentsMargins(0, 0, 0, 0);
    auto* video = new SoftwareVideo(player, &bareWindow);
    column->addWidget(video);
    bareWindow.show();
    player.open(bareAddress);
    if (waitFor([&] { return video->framesRendered() > 5; })) {
        const int before = video->framesRendered();
        figures.bare = framePaints(*video, *video, milliseconds);
        figures.bareFrames = video->framesRendered() - before;
    }
    return figures;
}

void printRatio(const char* what, const std::vector<double>& ours, const std::vector<double>& anchor)
{
    // Compares medians, which a single slow round hardly moves: 150 ms against 100 ms prints 1.50
    // x. An anchor with a median of 0 prints 0.00 x instead of dividing by it.
    const double other = bench::spreadOf(anchor).median;
    std::printf("  %-58s %7.2f x\n", what, other > 0 ? bench::spreadOf(ours).median / other : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which reads the variable when it is made. A platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Holds the run's logs, resume positions and picture cache, and is deleted with its contents
    // when main ends. Being declared first, it outlasts everything that writes into it.
    const QTemporaryDir home;
    if (!bench::useRunHome(home)) {
        std::fprintf(stderr, "cannot make the run's home folder\n");
        return 1;
    }
    QApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    // Text that is not a number reads as 0 and is raised to 1, as is a negative count. Without an
    // argument there are 5 rounds.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString media = QStringLiteral(NAS_BENCH_MEDIA_DIR);
    if (!makeMedia(media)) {
        return 1;
    }
    LogImpl::setRootForTesting(home.filePath(QStringLiteral("logs")));
    FakeDeviceOptions options;
    options.rootPath = media;
    FakeDevice device(options);
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    const MediaEndpoints streams(device);
    // Saved progress and history entries are posted to these paths; each is answered with a plain
    // success, so nothing is kept between rounds on the device.
    for (const char* path : {"/orvanas/moviewall/saveProgress", "/orvanas/misc/addToHistory"}) {
        device.addRoute(HttpMethod::post, PathPattern::exact(path), [](const DeviceRequest&) { return DeviceEnvelope::success(nullptr); });
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    // The session, server client and connectivity are installed for the whole process, so this has
    // to be done before the first window opens. The user carries the same session id and serial as
    // Stage::session().
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));
    // The core has no preview or opener to build its address, so the full stream address, with
    // session id and serial, is put together here.
    const auto served = [&device](const char* name) {
        return QUrl(device.baseUrl() + QStringLiteral("/orvanas/media/play/U1000/") + QLatin1String(name)
                    + QStringLiteral("?caps=demin10X&ffmode=3&sid=") + device.options().sessionId + QStringLiteral("&nas=")
                    + device.options().serial);
    };

    // The store keeps a pointer to these settings, so they are declared before the stage that
    // holds the store. The file is in the run's home, so no position from an earlier run is found.
    QSettings resume(home.filePath(QStringLiteral("resume.conf")), QSettings::IniFormat);
    Stage stage(device, std::make_shared<ResumeStore>(&resume), home.filePath(QStringLiteral("pictures")));
    stage.window.resize(windowSize);
    stage.host = DialogHost::install(&stage.window);
    // Shown even offscreen, because widgets that are not shown get no paint events and there would
    // be nothing to time.
    stage.window.show();

    WindowFigures window, core;
    PositionFigures positions;
    OverlayFigures overlay;
    {
        // Lives only in this block, so the table below is printed after it has ended; the results
        // are declared outside for the same reason.
        const bench::QuietConsole quiet;
        window = windowRounds(stage, rounds);
        // The 8.0 is the length in seconds of sample.mp4 as makeMedia creates it. Change both
        // together, or the core's seeks aim at other places than the shares say.
        core = coreRounds(served("sample.mp4"), rounds, 8.0);
        positions = positionRounds(stage, served("sixty.mp4"), rounds);
        overlay = overlayRounds(stage, served("hd.mp4"), rounds);
    }

    std::printf("player window, offscreen (libmpv's software renderer), %d rounds:%*s %7s / %7s / %7s\n", rounds, 8, "", "min",
        "median", "max");
    std::printf(" first frame of an 8 s 320x240 H.264/AAC MP4\n");
    bench::printSpread("the preview's play button to the window's first frame", window.firstFrames, "ms");
    bench::printSpread("  the click, to the window built", window.built, "ms");
    bench::printSpread("  then to libmpv's load (stream check, play list)", window.toLoadStart, "ms");
    bench::printSpread("  then libmpv's load to the media loaded", window.loadToLoaded, "ms");
    bench::printSpread("  then to the first frame", window.loadedToFrame, "ms");
    bench::printSpread("the core's bare open to its first frame", core.firstFrames, "ms");
    bench::printSpread("  (before it, the player and frame source made)", core.built, "ms");
    bench::printSpread("  (of which the player, MpvPlayer, alone)", core.playerMade, "ms");
    bench::printSpread("  (MpvTrustedAuthorities::caFile() alone, which it calls)", core.caFile, "ms");
    printRatio("window against core (medians)", window.firstFrames, core.firstFrames);
    std::printf(" seek to its frame, paused, %zu targets a round\n", seekShares.size());
    bench::printSpread("a press on the window's progress bar", window.seeks, "ms");
    bench::printSpread("the core's seek", core.seeks, "ms");
    printRatio("window against core (medians)", window.seeks, core.seeks);
    std::printf(" position events of a 60 frames-a-second clip\n");
    bench::printSpread("one event, the window's bar and labels bound, painted", positions.bound, "ms");
    bench::printSpread("one label's text update painted (window's label size)", positions.oneLabel, "ms");
    printRatio("bound window against one label (medians)", positions.bound, positions.oneLabel);
    std::printf("  (the progress bar painted %d times for %zu events; shown: %s)\n", positions.barPaints,
        positions.bound.size(), positions.barVisible ? "yes" : "no");
    std::printf("  playing: %.1f events a second, the UI thread's CPU %.1f us per event (all its work)\n",
        positions.eventsPerSecond, positions.playingCpuUsPerEvent);
    std::printf("  playing, the bare core (nothing bound): %.1f events a second, %.1f us per event\n",
        positions.bareEventsPerSecond, positions.bareCpuUsPerEvent);
    std::printf(" a playing 1920x1080 30 frames-a-second clip, drawn at %dx%d\n", windowSize.width(), windowSize.height());
    bench::printSpread("the window's frame, painted whole", overlay.window, "ms");
    bench::printSpread("the bare picture widget's frame", overlay.bare, "ms");
    printRatio("window against bare (medians)", overlay.window, overlay.bare);
    std::printf("  (frames drawn in %.1f s: window %d, bare %d)\n", 1.5 * rounds, overlay.windowFrames, overlay.bareFrames);
    // Any of these five lists stays empty when its window did not open or no frame came in time.
    // The table is printed all the same, and the exit code 1 tells a script that it is partial.
    const bool complete = !window.firstFrames.empty() && !core.firstFrames.empty() && !positions.bound.empty()
                          && !overlay.window.empty() && !overlay.bare.empty();
    if (!complete) {
        std::printf("  some figures could not be had; the table above is partial\n");
        return 1;
    }
    return 0;
}
