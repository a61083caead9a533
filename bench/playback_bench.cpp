// The libmpv player against the fake device (a process of its own on 127.0.0.1), beside the mpv
// program on the same addresses:
//   1. open to first frame: our player drawing through the software frame source, against
//      `mpv --no-config --vo=null --ao=null --frames=1` (its start-up, timed without a file,
//      taken off);
//   2. seek to the frame shown: our player over the fake device (seek to the next drawn frame),
//      against mpv over the fake device and over the same file on the local disk (seek to its
//      playback-restart event, through its IPC socket);
//   3. UI-thread time per position event of a 60 frames-a-second video, with two labels and a
//      progress bar bound to the position.
// Prints medians and the fastest runs; nothing is asserted.
#include "bench/support/fake_device_process.h"

#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_software_frame_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// An odd number, so a full set of runs has a true middle value as its median.
constexpr int rounds = 7;
const std::vector<double> seekTargets {1.5, 6.0, 3.0, 7.2, 0.5, 4.4, 2.2};

double msSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Collects the runs that succeeded. A run that timed out adds nothing, so the printed run count
// can be lower than the number of attempts.
struct Figures {
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    double median() const
    {
        if (values.empty()) {
            return 0;
        }
        // Sorts a copy, which leaves the values in measuring order. For an even count the upper of
        // the two middle values is taken: index 2 of 4.
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    double best() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
};

void printRow(const char* name, const Figures& figures)
{
    if (figures.values.empty()) {
        std::printf("  %-52s          (not measured)\n", name);
        return;
    }
    std::printf("  %-52s median %8.1f ms   best %8.1f ms   (%zu runs)\n", name, figures.median(), figures.best(),
        figures.values.size());
}

// Waits with the event loop running, so queued signals and socket data arrive while the condition
// is polled. Returns false when the time runs out, and callers then drop that measurement.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 20'000)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// Generates both test videos with ffmpeg and stops at the first failure. The first has sound and a
// keyframe at most 25 frames apart, one second; the second is silent, at 60 frames a second.
// Moving the index to the front lets a player start over HTTP without first fetching the end of
// the file.
bool makeMedia(const QString& folder)
{
    const QStringList common {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")};
    const QList<QStringList> jobs {
        common + QStringList {"-f", "lavfi", "-i", "testsrc=duration=8:size=320x240:rate=25", "-f", "lavfi", "-i",
                     "sine=frequency=440:duration=8", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                     "-g", "25", "-c:a", "aac", "-shortest", "-movflags", "+faststart", folder + "/sample.mp4"},
        common + QStringList {"-f", "lavfi", "-i", "testsrc=duration=12:size=320x240:rate=60", "-c:v", "libx264", "-preset",
                     "ultrafast", "-pix_fmt", "yuv420p", "-g", "60", "-movflags", "+faststart", folder + "/sixty.mp4"},
    };
    for (const QStringList& job : jobs) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral(NAS_FFMPEG_PROGRAM), job);
        // The wait also fails when ffmpeg could not be started or needs more than a minute, so the
        // exit code is read only after a finished run.
        if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
            return false;
        }
    }
    return true;
}

MpvOptions softwareDrawn()
{
    MpvOptions options = MpvOptions::videoPlayer();
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    return options;
}

// Ours: a new player each round, from open() to its first drawn frame.
Figures ourFirstFrames(const QUrl& address)
{
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        MpvPlayer player(softwareDrawn());
        // Attached before open(), so the first frame cannot be missed. It is new in each round, as
        // the player is, and the clock starts after both exist, which keeps their construction out
        // of the figure.
        MpvSoftwareFrameSource frames(player);
        const auto start = Steady::now();
        player.open(address);
        if (waitFor([&] { return frames.framesRendered() > 0; })) {
            figures.add(msSince(start));
        }
    }
    return figures;
}

// Empty when the build was given no mpv path. runMpv and mpvSeeks dereference the result
// unchecked, so they may be called only after main has found a program.
std::optional<QString> mpvProgram()
{
    const QString program = QStringLiteral(NAS_MPV_PROGRAM);
    return program.isEmpty() ? std::nullopt : std::optional<QString>(program);
}

// The mpv program run to its end; its wall time in milliseconds.
std::optional<double> runMpv(const QStringList& arguments)
{
    QProcess mpv;
    const auto start = Steady::now();
    mpv.start(*mpvProgram(), arguments);
    // False also when the program could not be started, so a missing binary yields no figure
    // rather than a very short time.
    if (!mpv.waitForFinished(60'000)) {
        mpv.kill();
        return std::nullopt;
    }
    return msSince(start);
}

Figures mpvFirstFrames(const QUrl& address, double startUp)
{
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        if (const auto ms = runMpv({"--no-config", "--vo=null", "--ao=null", "--frames=1", address.toString(QUrl::FullyEncoded)})) {
            // The start-up is a median, so a quick run can take less than it; such a run counts as
            // 0. A run of 180 ms with a start-up of 120 ms counts as 60 ms.
            figures.add(std::max(0.0, *ms - startUp));
        }
    }
    return figures;
}

// With no file and no idling mpv ends by itself, so its wall time is the cost of starting and
// stopping the process. The median keeps one slow launch from distorting every figure it is later
// taken from.
double mpvStartUp()
{
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        if (const auto ms = runMpv({"--no-config", "--vo=null", "--ao=null", "--idle=no"})) {
            figures.add(*ms);
        }
    }
    return figures.median();
}

// Ours: paused on the video, each seek until the next drawn frame.
Figures ourSeeks(const QUrl& address)
{
    Figures figures;
    MpvPlayer player(softwareDrawn());
    MpvSoftwareFrameSource frames(player);
    player.open(address, {std::nullopt, true});
    // The opening frame must be drawn before the first seek, or it would raise the count and pass
    // for the seek's result.
    if (!waitFor([&] { return frames.framesRendered() > 0; })) {
        return figures;
    }
    for (const double target : seekTargets) {
        const int before = frames.framesRendered();
        bool restarted = false;
        // Connected anew for each seek because the handler writes to this pass's local flag. It
        // has to be disconnected before the pass ends, otherwise a later signal would write to a
        // variable that is gone.
        const QMetaObject::Connection connection
            = QObject::connect(&player, &MpvPlayer::playbackRestarted, [&restarted] { restarted = true; });
        const auto start = Steady::now();
        player.seek(target);
        // Both are required: a redraw without the restart signal does not end the wait, nor does
        // the signal before the frame count has risen. Being paused, the player has no ordinary
        // playback frames to raise it.
        if (waitFor([&] { return restarted && frames.framesRendered() > before; })) {
            figures.add(msSince(start));
        }
        QObject::disconnect(connection);
    }
    return figures;
}

// mpv, paused on the media behind its IPC socket: each seek until its playback-restart event.
Figures mpvSeeks(const QString& media, const QString& socketPath)
{
    Figures figures;
    QProcess mpv;
    mpv.start(*mpvProgram(), {"--no-config", "--vo=null", "--ao=null", "--pause", "--idle=no", "--keep-open=yes",
                                 "--input-ipc-server=" + socketPath, media});
    QLocalSocket socket;
    // The socket appears some time after the process starts, so connecting is retried, up to 100
    // ms per attempt, until the overall wait expires. On failure mpv is killed and the empty
    // figures print as not measured.
    if (!waitFor([&] {
            socket.connectToServer(socketPath);
            return socket.waitForConnected(100);
        })) {
        mpv.kill();
        mpv.waitForFinished();
        return figures;
    }
    QByteArray received;
    // Reads the JSON lines received so far up to the named event. Lines before it are dropped,
    // including command replies, which carry no event name. Lines after it stay in the buffer for
    // the next call.
    const auto sawEvent = [&](const char* name) {
        received += socket.readAll();
        qsizetype end = 0;
        // Only complete lines are parsed; a partial one waits for its newline. From one full line
        // followed by {"eve, the first is handled and {"eve remains.
        while ((end = received.indexOf('\n')) >= 0) {
            const QJsonObject line = QJsonDocument::fromJson(received.left(end)).object();
            received.remove(0, end + 1);
            if (line.value(QStringLiteral("event")).toString() == QLatin1String(name)) {
                return true;
            }
        }
        return false;
    };
    // Loading the file raises this event too. It is consumed here so that the first seek is not
    // matched with it.
    waitFor([&] { return sawEvent("playback-restart"); });
    for (const double target : seekTargets) {
        const auto start = Steady::now();
        // A command is one line of JSON, so the newline is what completes it. Target 1.5 sends
        // {"command": ["seek", 1.5, "absolute"]}, with a decimal point in every locale.
        socket.write(QStringLiteral(R"({"command": ["seek", %1, "absolute"]})").arg(target).toUtf8() + '\n');
        // Pushes the bytes out at once; otherwise they would wait for the event loop and add to
        // the measured time.
        socket.flush();
        if (waitFor([&] { return sawEvent("playback-restart"); })) {
            figures.add(msSince(start));
        }
    }
    socket.write(R"({"command": ["quit"]})" "\n");
    socket.flush();
    mpv.waitForFinished(10'000);
    return figures;
}

// User plus system time of the calling thread alone, so it must be called on the UI thread, and
// work on other threads is left out. 1 s 250,000 us of user time and 50,000 us of system time give
// 1300 ms.
double threadCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_stime.tv_sec)) * 1000.0
           + (static_cast<double>(usage.ru_utime.tv_usec) + static_cast<double>(usage.ru_stime.tv_usec)) / 1000.0;
}

// Drops the fraction and does not split off hours: 75.9 becomes "01:15" and 3725 becomes "62:05".
QString clockText(double seconds)
{
    const int whole = static_cast<int>(seconds);
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// The 60 frames-a-second video headless, its position bound to two labels and a bar of a shown
// window: per event, the binding's own time and the UI thread's whole CPU time.
void positionEvents(const QUrl& address)
{
    MpvOptions options = MpvOptions::videoPlayer();
    options.set(QStringLiteral("vo"), QStringLiteral("null"));
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    options.set(QStringLiteral("vid"), QStringLiteral("auto"));
    MpvPlayer player(options);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* position = new QLabel(&window);
    auto* remaining = new QLabel(&window);
    auto* bar = new QProgressBar(&window);
    layout->addWidget(position);
    layout->addWidget(remaining);
    layout->addWidget(bar);
    window.show();

    int events = 0;
    qint64 bindingNs = 0;
    std::vector<qint64> each;
    // The timer spans this handler alone. Painting that Qt puts off until later is missing from it
    // and appears in the thread's CPU time instead.
    QObject::connect(&player, &MpvPlayer::positionChanged, &window, [&](double seconds) {
        QElapsedTimer timer;
        timer.start();
        const double duration = player.duration();
        position->setText(clockText(seconds));
        // A position slightly past the duration would give a negative remainder; it is held at
        // zero.
        remaining->setText(QLatin1Char('-') + clockText(std::max(0.0, duration - seconds)));
        // The bar counts milliseconds, so 12 seconds become a range of 0 to 12,000 and small
        // position steps still change its value. A duration of 0 gives the range 0 to 0, which Qt
        // shows as a busy bar.
        bar->setRange(0, static_cast<int>(duration * 1000));
        bar->setValue(static_cast<int>(seconds * 1000));
        const qint64 ns = timer.nsecsElapsed();
        bindingNs += ns;
        each.push_back(ns);
        ++events;
    });
    player.open(address);
    // Lets playback get past its first second, so opening and start-up stay out of the sample. The
    // 12 second video leaves room for the 5 seconds measured next.
    if (!waitFor([&] { return player.position() > 1.0; })) {
        std::printf("  the 60 frames-a-second video did not play\n");
        return;
    }
    // The handler has been counting since open(), so its totals are cleared together just before
    // the sample starts.
    events = 0;
    bindingNs = 0;
    each.clear();
    const double cpuBefore = threadCpuMs();
    const auto start = Steady::now();
    // Keeps the event loop running; a plain sleep would block the position events being counted.
    QTest::qWait(5000);
    const double wall = msSince(start);
    const double cpu = threadCpuMs() - cpuBefore;
    std::sort(each.begin(), each.end());
    // The value at 99 hundredths of the sorted times: index 297 of 300. An empty sample gives 0.
    const qint64 p99 = each.empty() ? 0 : each[std::min(each.size() - 1, each.size() * 99 / 100)];
    std::printf("  position events                                      %8.1f a second over %.1f s\n",
        events / (wall / 1000.0), wall / 1000.0);
    std::printf("  binding (two labels and a bar) per event             mean %6.1f us   p99 %6.1f us\n",
        events == 0 ? 0.0 : static_cast<double>(bindingNs) / events / 1000.0, static_cast<double>(p99) / 1000.0);
    // CPU milliseconds become microseconds per event and a share of the wall time: 150 ms over 300
    // events in 5 s is 500 us and 3 %.
    std::printf("  UI thread's CPU per event (events, binding, paints)  %8.1f us   (%.1f %% of the thread)\n",
        events == 0 ? 0.0 : cpu * 1000.0 / events, cpu * 100.0 / wall);
}

} // namespace

int main(int argc, char** argv)
{
    // Applies only when no platform was chosen, so the environment can still select a real
    // display. It has to come before the QApplication.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // Holds the media, logs and mpv sockets, and is removed when main returns. It is declared
    // before the device that serves from it, so it outlives that object.
    QTemporaryDir folder;
    LogImpl::setRootForTesting(folder.filePath(QStringLiteral("logs")));
    WorkerContext uiWorker(QStringLiteral("main"), true);
    if (!makeMedia(folder.path())) {
        return 1;
    }
    bench::FakeDeviceProcess device;
    if (!device.start(QStringLiteral(NAS_FAKE_DEVICE_PROGRAM), folder.path())) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    // Reads the address, session and serial from the device object, so it may be called only once
    // the device has started.
    const auto served = [&device](const char* name) {
        return QUrl(device.address + QStringLiteral("/orvanas/media/play/U1000/") + QLatin1String(name)
                    + QStringLiteral("?caps=demin10X&ffmode=3&sid=") + device.sessionId + QStringLiteral("&nas=") + device.serial);
    };
    const QUrl sample = served("sample.mp4");

    std::printf("open to the first frame of an 8 s 320x240 H.264/AAC MP4 served by the fake device\n");
    const Figures ours = ourFirstFrames(sample);
    printRow("our player, software frame source", ours);
    Figures theirs;
    double startUp = 0;
    if (mpvProgram()) {
        // Measured first because mpvFirstFrames takes it off every run. Without mpv both steps are
        // skipped and the row below prints as not measured.
        startUp = mpvStartUp();
        theirs = mpvFirstFrames(sample, startUp);
        std::printf("  (mpv's own start-up without a file: %.1f ms, taken off below)\n", startUp);
    }
    printRow("mpv --no-config --vo=null --ao=null --frames=1", theirs);
    // The median can be exactly 0, since runs shorter than the start-up are held at 0, and the
    // ratio would then divide by zero. Medians of 90 and 60 ms print 1.50 x.
    if (!theirs.values.empty() && theirs.median() > 0) {
        std::printf("  ours against mpv (medians): %.2f x\n", ours.median() / theirs.median());
    }

    std::printf("seek to the frame shown, %zu absolute seeks while paused\n", seekTargets.size());
    printRow("our player over the fake device (next drawn frame)", ourSeeks(sample));
    if (mpvProgram()) {
        // The remote and the local run each get a socket name of their own, so the second cannot
        // connect to a socket left by the first.
        printRow("mpv over the fake device (playback-restart)", mpvSeeks(sample.toString(QUrl::FullyEncoded),
                                                                 folder.filePath(QStringLiteral("mpv-remote.sock"))));
        printRow("mpv from the local file (playback-restart)", mpvSeeks(folder.filePath(QStringLiteral("sample.mp4")),
                                                                folder.filePath(QStringLiteral("mpv-local.sock"))));
    } else {
        std::printf("  mpv is not installed (scripts/install-deps installs it): no peer figures\n");
    }

    std::printf("UI-thread time per position event, a 60 frames-a-second video\n");
    positionEvents(served("sixty.mp4"));

    // Stops the device while its media folder still exists and gives it up to 5 seconds to exit.
    device.process.terminate();
    device.process.waitForFinished(5000);
    return 0;
}
