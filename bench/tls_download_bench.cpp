// A streamed download over HTTPS from the fake device (a process of its own on 127.0.0.1),
// against curl fetching the same file from the same device.
//
// Serves a 1 GiB file (sparse, so the disk is not the limit) and fetches it: with curl, and
// with the stream under three settings of NasStreamGet::Tuning (the former 1 MiB read-ahead
// with every piece handed over, the present default, and a larger one). Prints each run's
// throughput and CPU time per GiB (user + system, of the client alone), then the best of each
// against curl's best and each round's ratio to that round's curl (min / median / max). Runs
// alternate, so a busy machine spreads over all of them alike.
#include "bench/support/loopback_settings.h"
#include "bench/support/ratio_spread.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/nas_http_client.h"
#include "nas_sdk/network/nas_stream_get.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

constexpr qint64 fileBytes = qint64 {1} << 30;
constexpr int rounds = 5;

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Run {
    double seconds = 0;
    double cpu = 0;
    qint64 bytes = 0;
    double mibPerSecond() const { return static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds; }
    double cpuPerGib() const { return cpu / (static_cast<double>(bytes) / static_cast<double>(qint64 {1} << 30)); }
};

Run withCurl(const QString& url, const QString& caFile)
{
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const auto start = Steady::now();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("--cacert"), caFile, QStringLiteral("-o"),
                                        QStringLiteral("/dev/null"), QStringLiteral("-w"), QStringLiteral("%{size_download}"),
                                        url});
    curl.waitForFinished(-1);
    Run run;
    run.seconds = std::chrono::duration<double>(Steady::now() - start).count();
    run.cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    run.bytes = curl.readAllStandardOutput().toLongLong();
    return run;
}

Run withStream(const QString& address, NasStreamGet::Tuning tuning)
{
    NasStreamGet::setTuning(tuning);
    qint64 received = 0;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const auto start = Steady::now();
    NasRequest request;
    request.path = QStringLiteral("/fs/download/big.bin");
    request.query = {{"sid", "fake-session-5f2c9a7e41d3"}, {"nas", "FAKE00000000001"}};
    request.option = NasOption::customServer(QUrl(address));
    auto task = NasStreamGet::get(std::move(request), [&received](const StreamChunk& chunk) {
        received += chunk.bytes.size();
        return true;
    });
    const StreamResult result = QCoro::waitFor(std::move(task));
    Run run;
    run.seconds = std::chrono::duration<double>(Steady::now() - start).count();
    run.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    run.bytes = result.ok() ? received : 0;
    if (!result.ok()) {
        std::fprintf(stderr, "stream failed: %s\n", qPrintable(result.toString()));
    }
    return run;
}

// The fake device started with TLS on `folder`, and its address; nothing when it fails.
std::optional<QString> startDevice(QProcess& device, const QString& folder, const QString& caFile)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/support/fake_device/fake_device");
    device.start(program, {folder, QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--tls"), caFile});
    QByteArray out;
    while (!out.contains("Ctrl+C") && device.waitForReadyRead(10000)) {
        out += device.readAllStandardOutput();
    }
    const qsizetype at = out.indexOf("address: ");
    if (at < 0) {
        std::fprintf(stderr, "the fake device did not start: %s\n", out.constData());
        return std::nullopt;
    }
    const qsizetype end = out.indexOf('\n', at);
    return QString::fromUtf8(out.mid(at + 9, end - at - 9)).trimmed();
}

void printRun(const char* name, const Run& run)
{
    std::printf("  %-36s %8.1f MiB/s   %6.3f s CPU per GiB\n", name, run.mibPerSecond(), run.cpuPerGib());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        return 1;
    }
    // The settings and everything else of the home folder go to a folder of the run, with every
    // default address on loopback.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString home = folder.filePath(QString::fromLatin1(variable));
        QDir().mkpath(home);
        qputenv(variable, home.toUtf8());
    }
    QCoreApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    LogImpl::setRootForTesting(folder.filePath(QStringLiteral("logs")));
    WorkerContext uiWorker(QStringLiteral("main"), true);
    DatabaseWorker::setPath(folder.filePath(QStringLiteral("brontal/db.sqlite")));

    QFile big(folder.filePath(QStringLiteral("big.bin")));
    if (!big.open(QIODevice::WriteOnly) || !big.resize(fileBytes)) {
        std::fprintf(stderr, "cannot make the file\n");
        return 1;
    }
    big.close();
    const QString caFile = folder.filePath(QStringLiteral("ca.pem"));
    QProcess device;
    const std::optional<QString> address = startDevice(device, folder.path(), caFile);
    if (!address) {
        return 1;
    }
    QFile ca(caFile);
    if (!ca.open(QIODevice::ReadOnly)) {
        return 1;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
    NasHttpClient::setSslConfiguration(tls);
    const QString url = *address + QStringLiteral("/orvanas/fs/download/big.bin?sid=fake-session-5f2c9a7e41d3&nas=FAKE00000000001");

    // The former setting, the present one, and a larger one.
    const std::vector<std::pair<const char*, NasStreamGet::Tuning>> settings {
        {"stream, 1 MiB ahead, every piece", {1024 * 1024, 0}},
        {"stream, 4 MiB ahead, 256 KiB pieces", NasStreamGet::Tuning {}},
        {"stream, 16 MiB ahead, 1 MiB pieces", {16 * 1024 * 1024, 1024 * 1024}},
    };
    std::vector<Run> curls;
    std::vector<std::vector<Run>> streams(settings.size());
    std::printf("a %lld MiB file over HTTPS on 127.0.0.1, %d rounds\n", static_cast<long long>(fileBytes >> 20), rounds);
    for (int round = 0; round < rounds; ++round) {
        curls.push_back(withCurl(url, caFile));
        for (std::size_t k = 0; k < settings.size(); ++k) {
            streams[k].push_back(withStream(*address, settings[k].second));
        }
        std::printf("round %d\n", round + 1);
        printRun("curl", curls.back());
        for (std::size_t k = 0; k < settings.size(); ++k) {
            printRun(settings[k].first, streams[k].back());
        }
    }
    device.terminate();
    device.waitForFinished(5000);

    const auto best = [](const std::vector<Run>& runs) {
        return *std::max_element(runs.begin(), runs.end(),
                                 [](const Run& a, const Run& b) { return a.mibPerSecond() < b.mibPerSecond(); });
    };
    const auto leastCpu = [](const std::vector<Run>& runs) {
        double least = runs.front().cpuPerGib();
        for (const Run& run : runs) {
            least = std::min(least, run.cpuPerGib());
        }
        return least;
    };
    const Run curl = best(curls);
    std::printf("best of %d: throughput against curl, CPU per GiB (least) against curl's\n", rounds);
    for (std::size_t k = 0; k < settings.size(); ++k) {
        const Run top = best(streams[k]);
        std::printf("  %-36s %.2f x throughput   %.2f x CPU\n", settings[k].first, top.mibPerSecond() / curl.mibPerSecond(),
                    leastCpu(streams[k]) / leastCpu(curls));
    }
    // Each round's stream against the same round's curl.
    std::printf("round by round against curl (min / median / max)\n");
    for (std::size_t k = 0; k < settings.size(); ++k) {
        std::vector<double> throughput;
        std::vector<double> cpu;
        for (int round = 0; round < rounds; ++round) {
            throughput.push_back(streams[k][round].mibPerSecond() / curls[round].mibPerSecond());
            cpu.push_back(streams[k][round].cpuPerGib() / curls[round].cpuPerGib());
        }
        const bench::Spread t = bench::spreadOf(throughput);
        const bench::Spread c = bench::spreadOf(cpu);
        std::printf("  %-36s throughput %.2f / %.2f / %.2f   CPU %.2f / %.2f / %.2f\n", settings[k].first, t.min, t.median,
                    t.max, c.min, c.median, c.max);
    }
    DatabaseWorker::shutDownForTesting();
    return 0;
}
