// Time from starting TarveloObrix to its main window shown, against an empty QMainWindow started
// the same way in the same run, under Xvfb (display :91 is started when no display is set); and
// the time each takes to exit once it quits. Each program runs with a fresh home folder and
// runtime folder of its own, whose settings point every default address (the cloud portal and
// service hosts, the discovery group) at 127.0.0.1, so that nothing is looked up or sent outside
// loopback, and no other running copy takes the start over.
//
//   bench_startup_bench [rounds] [other host program...]
//
// Prints min / median / max over the rounds of each time and of the ratio of the two programs'
// times in the same round. Other host programs (another build's TarveloObrix, with its libApp.so
// beside it) are started in each round after this build's, each after an empty window of its
// own, so that builds compare in the same conditions. The host's main window counts from its start to its first frame
// drawn, less the hand-over delay its start has by design (handOverDelayMs); the fade that
// follows where windows can be transparent is left out. Then the median moment of each step of
// the host's start (see host/startup_trace.h).
#include "bench/support/loopback_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int giveUpMs = 60000;
// The host asks for its main window 100 ms after the application's root is up.
constexpr qint64 handOverDelayMs = 100;

// The host's moments in the order of its start, as it names them on its standard error.
constexpr const char* hostSteps[] = {"main", "application-made", "splash-made", "splash-shown",
    "services-registered", "library-load", "library-loaded",
    "app-started", "hand-over-asked", "window-drawn", "window-shown"};

struct Moments {
    std::map<QByteArray, qint64> at; // moment -> ms since the process was started
    std::optional<qint64> exitMs;    // from the window shown to the process's end

    std::optional<qint64> of(const char* moment) const
    {
        const auto found = at.find(moment);
        return found == at.end() ? std::nullopt : std::optional<qint64>(found->second);
    }
    // The host's first frame of its main window; the hand-over's end where it reports no frame.
    std::optional<qint64> windowMs() const
    {
        const std::optional<qint64> drawn = of("window-drawn");
        return drawn ? drawn : of("window-shown");
    }
};

Moments runOnce(const QString& program, const QString& display)
{
    QTemporaryDir home;
    const QString configHome = home.filePath(QStringLiteral("config"));
    // Where the host keeps its settings (SettingsStore::defaultFilePath()) under that home.
    bench::writeLoopbackSettings(configHome + QStringLiteral("/TarveloObrix/TarveloObrix/settings.conf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // A private runtime folder: the single-instance socket of another running copy is not seen.
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("NAS_STARTUP_TRACE"), QStringLiteral("quit"));

    QProcess process;
    process.setProcessEnvironment(environment);
    Moments moments;
    QElapsedTimer clock;
    const auto readMoments = [&] {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            static const QByteArray prefix = "nas-startup: ";
            if (line.startsWith(prefix)) {
                moments.at.emplace(line.mid(prefix.size()), clock.elapsed());
            }
        }
    };
    process.setReadChannel(QProcess::StandardError);
    clock.start();
    process.start(program, {});
    // This program does nothing else meanwhile: wait on the child directly, line by line.
    if (process.waitForStarted()) {
        const QDeadlineTimer deadline(giveUpMs);
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            process.waitForReadyRead(5);
            readMoments();
        }
        readMoments();
        const std::optional<qint64> shown = moments.of("window-shown");
        if (shown && process.state() == QProcess::NotRunning) {
            moments.exitMs = clock.elapsed() - *shown;
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return moments;
}

// The figures of one more host program, taken in the same rounds.
struct OtherHost {
    QString program;
    std::vector<double> splash;
    std::vector<double> window;
    std::vector<double> ratio;
};

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

std::optional<Spread> spreadOf(std::vector<double> values)
{
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    return Spread {values.front(), values[values.size() / 2], values.back()};
}

void printSpread(const char* label, const std::vector<double>& values, const char* unit)
{
    const std::optional<Spread> spread = spreadOf(values);
    if (!spread) {
        std::printf("  %-44s n/a\n", label);
        return;
    }
    std::printf("  %-44s %8.2f / %8.2f / %8.2f %s\n", label, spread->min, spread->median, spread->max, unit);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
    QString display = qEnvironmentVariable("DISPLAY");
    QProcess xvfb;
    if (display.isEmpty()) {
        display = QStringLiteral(":91");
        xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb.waitForStarted()) {
            std::puts("startup bench: no display and no Xvfb; nothing measured");
            return 0;
        }
        // A second for the server to take connections (it only ends early if it fails).
        xvfb.waitForFinished(1000);
    }

    std::vector<double> minimalWindow;
    std::vector<double> hostSplash;
    std::vector<double> hostWindow;
    std::vector<double> windowRatio;
    std::vector<double> minimalExit;
    std::vector<double> hostExit;
    std::map<QByteArray, std::vector<double>> hostMoments;
    std::vector<OtherHost> others;
    for (const QString& program : QCoreApplication::arguments().mid(2)) {
        others.push_back(OtherHost {program, {}, {}, {}});
    }
    runOnce(QStringLiteral(NAS_MINIMAL_WINDOW), display); // warm the caches
    runOnce(QStringLiteral(NAS_HOST_PROGRAM), display);
    for (const OtherHost& other : others) {
        runOnce(other.program, display);
    }
    for (int i = 0; i < rounds; ++i) {
        const Moments minimal = runOnce(QStringLiteral(NAS_MINIMAL_WINDOW), display);
        const Moments host = runOnce(QStringLiteral(NAS_HOST_PROGRAM), display);
        const std::optional<qint64> minimalShown = minimal.windowMs();
        const std::optional<qint64> hostShown = host.windowMs();
        if (minimalShown) {
            minimalWindow.push_back(static_cast<double>(*minimalShown));
        }
        if (minimal.exitMs) {
            minimalExit.push_back(static_cast<double>(*minimal.exitMs));
        }
        if (const std::optional<qint64> splash = host.of("splash-shown")) {
            hostSplash.push_back(static_cast<double>(*splash));
        }
        for (const auto& [moment, ms] : host.at) {
            hostMoments[moment].push_back(static_cast<double>(ms));
        }
        std::printf("  round %d:", i + 1);
        if (hostShown) {
            const double window = static_cast<double>(*hostShown - handOverDelayMs);
            hostWindow.push_back(window);
            std::printf(" main window %.0f ms", window);
            if (minimalShown && *minimalShown > 0) {
                windowRatio.push_back(window / static_cast<double>(*minimalShown));
                std::printf(", empty window %lld ms, ratio %.2f", static_cast<long long>(*minimalShown), windowRatio.back());
            }
        } else {
            std::printf(" no main window");
        }
        if (host.exitMs) {
            hostExit.push_back(static_cast<double>(*host.exitMs));
            std::printf(", exit %lld ms", static_cast<long long>(*host.exitMs));
        }
        std::printf("\n");
        for (OtherHost& other : others) {
            const std::optional<qint64> anchor = runOnce(QStringLiteral(NAS_MINIMAL_WINDOW), display).windowMs();
            const Moments moments = runOnce(other.program, display);
            if (const std::optional<qint64> splash = moments.of("splash-shown")) {
                other.splash.push_back(static_cast<double>(*splash));
            }
            if (const std::optional<qint64> shown = moments.windowMs()) {
                other.window.push_back(static_cast<double>(*shown - handOverDelayMs));
                if (anchor && *anchor > 0) {
                    other.ratio.push_back(other.window.back() / static_cast<double>(*anchor));
                }
            }
        }
    }
    std::printf("startup bench: %d rounds on display %s, min / median / max\n", rounds, qPrintable(display));
    printSpread("empty QMainWindow shown", minimalWindow, "ms");
    printSpread("TarveloObrix splash on screen", hostSplash, "ms");
    printSpread("TarveloObrix main window drawn, less 100 ms", hostWindow, "ms");
    printSpread("main window / empty QMainWindow", windowRatio, "x (aim <= 2)");
    printSpread("empty QMainWindow exit", minimalExit, "ms");
    printSpread("TarveloObrix exit", hostExit, "ms (aim < 1000)");
    std::printf("TarveloObrix's start, ms from the process's start to each moment:\n");
    for (const char* step : hostSteps) {
        const auto found = hostMoments.find(step);
        if (found != hostMoments.end()) {
            printSpread(step, found->second, "ms");
        }
    }
    for (const OtherHost& other : others) {
        std::printf("%s, in the same rounds:\n", qPrintable(other.program));
        printSpread("splash on screen", other.splash, "ms");
        printSpread("main window drawn, less 100 ms", other.window, "ms");
        printSpread("main window / empty QMainWindow", other.ratio, "x");
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished();
    }
    return 0;
}
