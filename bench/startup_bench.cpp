// Time from starting TarveloObrix to its splash on screen and to its main window shown, against
// a minimal Qt program that shows one window, in the same run, under Xvfb (display :91 is
// started when no display is set). Each program runs with a fresh home folder of its own.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int runs = 5;
constexpr int giveUpMs = 60000;

struct Moments {
    std::optional<qint64> splashMs;
    std::optional<qint64> windowMs;
};

Moments runOnce(const QString& program, const QString& display)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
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
            process.waitForReadyRead(50);
            readMoments();
        }
        readMoments();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return moments;
}

std::optional<double> median(std::vector<qint64> values)
{
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[values.size() / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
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

    std::vector<qint64> hostSplash;
    std::vector<qint64> hostWindow;
    std::vector<qint64> minimalWindow;
    runOnce(QStringLiteral(NAS_MINIMAL_WINDOW), display); // warm the caches
    runOnce(QStringLiteral(NAS_HOST_PROGRAM), display);
    for (int i = 0; i < runs; ++i) {
        const Moments minimal = runOnce(QStringLiteral(NAS_MINIMAL_WINDOW), display);
        const Moments host = runOnce(QStringLiteral(NAS_HOST_PROGRAM), display);
        if (minimal.windowMs) {
            minimalWindow.push_back(*minimal.windowMs);
        }
        if (host.splashMs) {
            hostSplash.push_back(*host.splashMs);
        }
        if (host.windowMs) {
            hostWindow.push_back(*host.windowMs);
        }
    }
    const auto minimal = median(minimalWindow);
    const auto splash = median(hostSplash);
    const auto window = median(hostWindow);
    std::printf("startup bench (median of %d runs, display %s)\n", runs, qPrintable(display));
    std::printf("  minimal Qt window shown:       %s ms\n", minimal ? qPrintable(QString::number(*minimal)) : "n/a");
    std::printf("  TarveloObrix splash on screen:  %s ms\n", splash ? qPrintable(QString::number(*splash)) : "n/a");
    std::printf("  TarveloObrix main window shown: %s ms\n", window ? qPrintable(QString::number(*window)) : "n/a");
    if (minimal && *minimal > 0) {
        if (splash) {
            std::printf("  splash / minimal window:        %.2f\n", *splash / *minimal);
        }
        if (window) {
            std::printf("  main window / minimal window:   %.2f\n", *window / *minimal);
        }
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished();
    }
    return 0;
}
