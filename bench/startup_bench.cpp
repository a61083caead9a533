// Time from starting TarveloObrix to its main window shown, against an empty QMainWindow started
// the same way in the same run, under Xvfb (display :91 is started when no display is set); and
// the time each takes to exit once it quits. Each program runs with a fresh home folder of its
// own whose settings point every default address (the cloud portal and service hosts, the
// discovery group) at 127.0.0.1, so that nothing is looked up or sent outside loopback.
//
//   bench_startup_bench [rounds]
//
// Prints min / median / max over the rounds of each time and of the ratio of the two programs'
// times in the same round. The host's time leaves out the hand-over delay and the fade its start
// has by design (handOverAllowanceMs).
#include "bench/support/loopback_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int giveUpMs = 60000;
// The host shows its main window 100 ms after the application's root is up and fades it in
// over 500 ms.
constexpr qint64 handOverAllowanceMs = 600;

struct Moments {
    std::optional<qint64> splashMs;
    std::optional<qint64> windowMs;
    std::optional<qint64> exitMs; // from the window shown to the process's end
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
    environment.insert(QStringLiteral("NAS_STARTUP_TRACE"), QStringLiteral("quit"));

    QProcess process;
    process.setProcessEnvironment(environment);
    Moments moments;
    QElapsedTimer clock;
    const auto readMoments = [&] {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line == "nas-startup: splash-shown" && !moments.splashMs) {
                moments.splashMs = clock.elapsed();
            } else if (line == "nas-startup: window-shown" && !moments.windowMs) {
                moments.windowMs = clock.elapsed();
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
        if (moments.windowMs && process.state() == QProcess::NotRunning) {
            moments.exitMs = clock.elapsed() - *moments.windowMs;
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return moments;
}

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
    runOnce(QStringLiteral(NAS_MINIMAL_WINDOW), display); // warm the caches
    runOnce(QStringLiteral(NAS_HOST_PROGRAM), display);
    for (int i = 0; i < rounds; ++i) {
        const Moments minimal = runOnce(QStringLiteral(NAS_MINIMAL_WINDOW), display);
        const Moments host = runOnce(QStringLiteral(NAS_HOST_PROGRAM), display);
        if (minimal.windowMs) {
            minimalWindow.push_back(static_cast<double>(*minimal.windowMs));
        }
        if (minimal.exitMs) {
            minimalExit.push_back(static_cast<double>(*minimal.exitMs));
        }
        if (host.splashMs) {
            hostSplash.push_back(static_cast<double>(*host.splashMs));
        }
        if (host.windowMs) {
            const double window = static_cast<double>(*host.windowMs - handOverAllowanceMs);
            hostWindow.push_back(window);
            if (minimal.windowMs && *minimal.windowMs > 0) {
                windowRatio.push_back(window / static_cast<double>(*minimal.windowMs));
            }
        }
        if (host.exitMs) {
            hostExit.push_back(static_cast<double>(*host.exitMs));
        }
    }
    std::printf("startup bench: %d rounds on display %s, min / median / max\n", rounds, qPrintable(display));
    printSpread("empty QMainWindow shown", minimalWindow, "ms");
    printSpread("TarveloObrix splash on screen", hostSplash, "ms");
    printSpread("TarveloObrix main window shown, less 600 ms", hostWindow, "ms");
    printSpread("main window / empty QMainWindow", windowRatio, "x (aim <= 2)");
    printSpread("empty QMainWindow exit", minimalExit, "ms");
    printSpread("TarveloObrix exit", hostExit, "ms (aim < 1000)");
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished();
    }
    return 0;
}
