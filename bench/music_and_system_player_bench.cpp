// The system player and the music player over the fake device (in this process, on 127.0.0.1),
// each figure beside its anchor, min / median / max over a few rounds.
//
// 1. A MOV's first frame through Qt Multimedia (QMediaPlayer and a QVideoSink, as the system
//    player's window plays it) against MpvPlayer with a software frame source on the same address.
// 2. The gap between two music tracks in MusicPlayManager (the end of the first to the start of
//    the second on its libmpv player), and the same playlist's added time against one of its
//    tracks, beside `mpv --no-config --ao=null` playing the same addresses.
// 3. The paused music player's CPU and memory over a minute.
// 4. The process's CPU while music plays with the mini player hidden, against it shown and
//    against no mini player at all.
//
// The media are the tests' own (tests/support/media/make_test_media.cmake), made on the first run.
//
//   bench_music_and_system_player_bench [rounds] [paused seconds]
#include "app/pages/music/music_mini_view.h"
#include "app/pages/music/music_play_manager.h"
#include "app/pages/video_player/stream_session.h"
#include "bench/support/loopback_settings.h"
#include "bench/support/quiet_console.h"
#include "bench/support/ratio_spread.h"
#include "bench/support/run_home.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_software_frame_source.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/media_endpoints.h"

#include <QApplication>
#include <QAudioOutput>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Taken from the nanosecond count because elapsed() gives whole milliseconds: 1,500,000 ns reads
// as 1.5.
double msOf(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Keeps this thread's event loop running while it polls, so queued signals of the players arrive
// during the wait. It returns false once the limit passes; callers that drop the result go on with
// whatever state was reached.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 20'000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// User plus system time of the whole process, every thread included, so the fake device's own work
// counts along with the player's. Only the difference of two readings means anything: 1 s and
// 250,000 us read as 1250 ms.
double cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The resident memory in MiB, from /proc.
double residentMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The whole file is read first because files under /proc report a size of zero, which makes an
    // end-of-file test unreliable before reading.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // The label's six characters go, then the padding, and the number before " kB" is
            // kept: "VmRSS:   204800 kB" gives 204800 / 1024 = 200 MiB.
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// Builds the entries the manager's playlist takes from device paths alone. The name is what
// follows the last slash, so "/music/tone_a.mp3" is named "tone_a.mp3".
QVariantList records(const QStringList& paths)
{
    QVariantList list;
    for (const QString& path : paths) {
        list.append(QVariant::fromValue(SdkFileItem(SdkObject::Json {{"absolute_path", path.toStdString()},
            {"file_name", path.section(QLatin1Char('/'), -1).toStdString()}, {"uname", "U1000"}, {"is_dir", 0}})));
    }
    return list;
}

// The device's own session and origin: every address stays on 127.0.0.1.
std::function<StreamSession()> deviceSession;

// Starts from the manager's own player options and changes only the audio output: mpv's null
// output needs no sound device yet still plays at normal speed, so track lengths hold. It reads
// deviceSession when called, so main must have filled that first.
MusicPlayServices services()
{
    MpvOptions options = MusicPlayManager::playerOptions();
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    return MusicPlayServices {deviceSession, options};
}


// Milliseconds, one value per round that showed a frame. A round that times out adds nothing, so
// the two lists can differ in length.
struct FirstFrames {
    std::vector<double> qtMultimedia;
    std::vector<double> mpv;
};

// Each round builds both players anew, each in its own block, so one is destroyed before the other
// is timed. The clocks start after construction and cover opening the address up to the first
// picture.
FirstFrames movRounds(const QUrl& address, int rounds)
{
    FirstFrames figures;
    for (int round = 0; round < rounds; ++round) {
        {
            QMediaPlayer player;
            QVideoSink sink;
            player.setVideoSink(&sink);
            bool framed = false;
            QObject::connect(&sink, &QVideoSink::videoFrameChanged, [&framed](const QVideoFrame& frame) {
                // Latches on the first valid frame: the sink can also report an empty one, which
                // must neither count as a picture nor clear the flag.
                framed = framed || frame.isValid();
            });
            QElapsedTimer timer;
            timer.start();
            player.setSource(address);
            player.play();
            if (waitFor([&framed] { return framed; })) {
                figures.qtMultimedia.push_back(msOf(timer));
            }
            player.stop();
        }
        {
            MpvOptions options = MpvOptions::videoPlayer();
            options.set(QStringLiteral("ao"), QStringLiteral("null"));
            MpvPlayer player(options);
            // Attached before open() so that it is there for the first frame. Being declared after
            // the player, it is also destroyed before the player it was given.
            MpvSoftwareFrameSource frames(player, QSize(1280, 720));
            QElapsedTimer timer;
            timer.start();
            player.open(address);
            if (waitFor([&frames] { return frames.framesRendered() > 0; })) {
                figures.mpv.push_back(msOf(timer));
            }
        }
    }
    return figures;
}

// Subtracting the run of B alone from the run of A and B cancels the start and end costs both
// share, which leaves what the extra track costs beyond its own length.
struct Gaps {
    std::vector<double> endToStart;  // ours: the first track's end to the second's start
    std::vector<double> addedOurs;   // ours: T(A, B) - T(B) - duration(A)
    std::vector<double> addedMpv;    // the mpv program: the same
};

// Plays the list once through the manager; the time from the start to the last track's end.
double managerPlaylist(MusicPlayManager& music, const QStringList& paths, std::vector<double>* gaps)
{
    QElapsedTimer timer;
    timer.start();
    int ended = 0;
    QElapsedTimer sinceEnd;
    bool waitingStart = false;
    std::vector<QMetaObject::Connection> connections;
    // The manager may have no player until playback begins, so this runs at each poll of the wait
    // below and connects once, as soon as currentPlayer() gives one. A filled connection list
    // marks it done.
    const auto hook = [&] {
        MpvPlayer* player = music.currentPlayer();
        if (player == nullptr || !connections.empty()) {
            return;
        }
        connections.push_back(QObject::connect(player, &MpvPlayer::fileEnded, [&](const MpvEndFile& end) {
            // Only a natural end counts. A track that fails or is stopped leaves the count short,
            // and the wait then runs to its time limit.
            if (end.reason == MpvEndFile::Reason::eof) {
                ++ended;
                sinceEnd.start();
                waitingStart = true;
            }
        }));
        connections.push_back(QObject::connect(player, &MpvPlayer::playbackRestarted, [&] {
            // The first track's start comes before any end, so it records nothing; a list of two
            // tracks gives one gap. Clearing the flag afterwards keeps a later restart within the
            // same track from adding another.
            if (waitingStart && gaps != nullptr) {
                gaps->push_back(msOf(sinceEnd));
            }
            waitingStart = false;
        }));
    };
    music.initPlayerList(0, records(paths));
    // The result is kept in a local and not awaited; the event loop inside the wait below carries
    // playback forward.
    auto playing = music.playerMusic();
    Q_UNUSED(playing)
    waitFor([&] {
        hook();
        return ended >= paths.size();
    });
    // Read before the teardown, so disconnecting and disposing stay out of the figure.
    const double total = msOf(timer);
    // The handlers capture this function's locals by reference, so they must be gone before it
    // returns, and going before dispose() keeps the stop from reaching them.
    for (const auto& connection : connections) {
        QObject::disconnect(connection);
    }
    // The caller plays a second list on the same manager. Waiting until the old player is gone
    // keeps the next call's hook from attaching to it.
    auto stopping = music.dispose(true);
    Q_UNUSED(stopping)
    waitFor([&music] { return music.currentPlayer() == nullptr; }, 3000);
    return total;
}

// Times the program from launch to exit, so process start is included; gapRounds subtracts two
// such times, which cancels it.
double mpvPlaylist(const QStringList& addresses)
{
    QProcess mpv;
    QElapsedTimer timer;
    timer.start();
    mpv.start(QStringLiteral(NAS_MPV_PROGRAM),
        QStringList {QStringLiteral("--no-config"), QStringLiteral("--ao=null"), QStringLiteral("--vo=null"),
            QStringLiteral("--really-quiet")}
            + addresses);
    // An event loop wait, not QProcess's blocking one, because the device that serves these
    // addresses lives in this same process. A program that cannot be launched also ends in
    // NotRunning and returns early.
    waitFor([&mpv] { return mpv.state() == QProcess::NotRunning; }, 30'000);
    return msOf(timer);
}

Gaps gapRounds(const FakeDevice& device, int rounds)
{
    Gaps figures;
    constexpr double toneA = 1000; // tone_a.mp3 is 1 s
    const QString a = QStringLiteral("/music/tone_a.mp3");
    const QString b = QStringLiteral("/music/tone_b.mp3");
    // The full address the external program needs, with the session and serial in the query; the
    // manager gets bare paths and the session through its services instead.
    const auto address = [&device](const QString& path) {
        return device.baseUrl() + QStringLiteral("/orvanas/media/play/U1000") + path + QStringLiteral("?sid=")
            + device.options().sessionId + QStringLiteral("&nas=") + device.options().serial;
    };
    for (int round = 0; round < rounds; ++round) {
        MusicPlayManager music(services());
        const double both = managerPlaylist(music, {a, b}, &figures.endToStart);
        const double one = managerPlaylist(music, {b}, nullptr);
        // With 2600 ms for both tracks and 1550 ms for the second alone, 2600 - 1550 - 1000 leaves
        // 50 ms added by the first.
        figures.addedOurs.push_back(both - one - toneA);
        // Without an mpv program configured at build time the round keeps only the manager's
        // figures, and addedMpv stays empty.
        if (QString(QStringLiteral(NAS_MPV_PROGRAM)).isEmpty()) {
            continue;
        }
        const double mpvBoth = mpvPlaylist({address(a), address(b)});
        const double mpvOne = mpvPlaylist({address(b)});
        figures.addedMpv.push_back(mpvBoth - mpvOne - toneA);
    }
    return figures;
}

// CPU is given per second of wall time, so 10 ms a second is one percent of one core.
struct Load {
    double cpuMsPerSecond = 0;
    double rssBeforeMib = 0;
    double rssAfterMib = 0;
};

Load pausedLoad(int seconds)
{
    MusicPlayManager music(services());
    music.initPlayerList(0, records({QStringLiteral("/music/long_tone.mp3")}));
    auto playing = music.playerMusic();
    Q_UNUSED(playing)
    waitFor([&music] { return music.position.value() > 500; });
    music.pause();
    // Half a second for the work that pausing itself causes to die down before the first readings.
    QTest::qWait(500);
    Load load;
    load.rssBeforeMib = residentMib();
    // Memory is read before the CPU interval opens and again after it closes, so parsing /proc is
    // not charged to the player. Over 60 s, 90 ms of CPU gives 1.5 ms a second.
    const double before = cpuMs();
    QTest::qWait(seconds * 1000);
    load.cpuMsPerSecond = (cpuMs() - before) / seconds;
    load.rssAfterMib = residentMib();
    auto stopping = music.dispose(true);
    Q_UNUSED(stopping)
    QTest::qWait(300);
    return load;
}

// CPU a second while the long tone plays, with the mini player shown, hidden or absent.
enum class Mini { shown, hidden, none };

// The window is shown in all three modes, so its own cost is part of each figure and the
// differences come from the mini player. Its view is built for both shown and hidden; only none
// goes without.
double playingCpu(Mini mini, int seconds)
{
    MusicPlayManager music(services());
    QWidget window;
    window.resize(1280, 720);
    std::unique_ptr<MusicMiniView> view;
    if (mini != Mini::none) {
        view = std::make_unique<MusicMiniView>(music, [] {}, &window);
    }
    window.show();
    music.initPlayerList(0, records({QStringLiteral("/music/long_tone.mp3")}));
    auto playing = music.playerMusic();
    Q_UNUSED(playing)
    waitFor([&music] { return music.position.value() > 500; });
    // Set once playback runs, together with the widget's own visibility, so the manager's flag and
    // the view agree. Without a view the flag is false as well.
    music.showMiniView = mini == Mini::shown;
    if (view != nullptr) {
        view->setVisible(mini == Mini::shown);
    }
    QTest::qWait(300);
    const double before = cpuMs();
    QTest::qWait(seconds * 1000);
    const double perSecond = (cpuMs() - before) / seconds;
    // Removed before the manager it refers to is disposed. The view has the window as its parent
    // too; deleting it here takes it off the window's children, so it is not deleted twice.
    view.reset();
    auto stopping = music.dispose(true);
    Q_UNUSED(stopping)
    QTest::qWait(300);
    return perSecond;
}

// Divides the two medians, not round by round: 120 ms against 80 ms prints 1.50x. A zero anchor
// prints 0 in place of a division by zero.
void printRatio(const char* label, const std::vector<double>& ours, const std::vector<double>& anchor)
{
    const double a = bench::spreadOf(anchor).median;
    std::printf("  %-58s %7.2fx\n", label, a != 0 ? bench::spreadOf(ours).median / a : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this has to come earlier. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QTemporaryDir home;
    if (!bench::useRunHome(home)) {
        std::fprintf(stderr, "cannot make the run's home folder\n");
        return 1;
    }
    QApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    // atoi gives 0 for text that is no number, and the lower bound turns that, or a negative
    // count, into 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int pausedSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const QString media = QStringLiteral(NAS_BENCH_MEDIA_DIR);
    QProcess maker;
    maker.start(QStringLiteral(NAS_CMAKE_PROGRAM), {QStringLiteral("-DOUT=") + media, QStringLiteral("-DFFMPEG=") + QStringLiteral(NAS_FFMPEG_PROGRAM),
        QStringLiteral("-P"), QStringLiteral(NAS_MEDIA_SCRIPT)});
    if (!maker.waitForFinished(300'000) || maker.exitCode() != 0) {
        std::fprintf(stderr, "the media were not made: %s\n", maker.readAllStandardError().constData());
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
    WorkerContext ui(QStringLiteral("bench"), true);
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    // The session, the server address and the connectivity are installed before the first manager
    // is built, so the players find the fake device and not a real one.
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));
    const StreamSession session {device.baseUrl(), device.options().uname, device.options().sessionId, device.options().serial};
    deviceSession = [session] { return session; };
    const QUrl mov(device.baseUrl() + QStringLiteral("/orvanas/media/play/U1000/sample.mov?sid=") + device.options().sessionId
        + QStringLiteral("&nas=") + device.options().serial);

    FirstFrames frames;
    Gaps gaps;
    Load paused;
    double shown = 0;
    double hidden = 0;
    double none = 0;
    constexpr int playingSeconds = 10;
    {
        // Silences the console only within this block; the results are printed after it closes.
        const bench::QuietConsole quiet;
        frames = movRounds(mov, rounds);
        gaps = gapRounds(device, rounds);
        paused = pausedLoad(pausedSeconds);
        none = playingCpu(Mini::none, playingSeconds);
        hidden = playingCpu(Mini::hidden, playingSeconds);
        shown = playingCpu(Mini::shown, playingSeconds);
    }

    std::printf("system and music players, offscreen, %d rounds:%*s %7s / %7s / %7s\n", rounds, 14, "", "min", "median", "max");
    std::printf(" first frame of a 4 s 320x240 H.264/AAC MOV\n");
    bench::printSpread("Qt Multimedia (QMediaPlayer, QVideoSink)", frames.qtMultimedia, "ms");
    bench::printSpread("MpvPlayer with a software frame source", frames.mpv, "ms");
    printRatio("Qt Multimedia against MpvPlayer (medians)", frames.qtMultimedia, frames.mpv);
    std::printf(" two MP3 tracks (1 s, then 1.5 s) played in order\n");
    bench::printSpread("ours: the first's end to the second's start", gaps.endToStart, "ms");
    bench::printSpread("ours: time added by the first track beyond its 1 s", gaps.addedOurs, "ms");
    bench::printSpread("mpv --no-config --ao=null: the same", gaps.addedMpv, "ms");
    printRatio("ours against mpv (medians of the added time)", gaps.addedOurs, gaps.addedMpv);
    std::printf(" the music player paused, over %d s\n", pausedSeconds);
    std::printf("  %-58s %7.2f ms a second\n", "CPU", paused.cpuMsPerSecond);
    std::printf("  %-58s %7.1f -> %7.1f MiB\n", "resident memory, before -> after", paused.rssBeforeMib, paused.rssAfterMib);
    std::printf(" music playing, CPU over %d s\n", playingSeconds);
    std::printf("  %-58s %7.2f ms a second\n", "the mini player hidden", hidden);
    std::printf("  %-58s %7.2f ms a second\n", "the mini player shown", shown);
    std::printf("  %-58s %7.2f ms a second\n", "no mini player", none);
    return 0;
}
