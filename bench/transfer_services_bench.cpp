// The download and upload services end to end against the fake device program on 127.0.0.1,
// beside curl on the same files:
//
// 1. One 1 GiB file (sparse on the device side) downloaded by the download service into a
//    local file, and by curl into a local file, alternating; best throughput of each and the
//    ratio.
// 2. A device folder of 10,000 small files expanded and downloaded by the services, and one
//    curl process fetching the same 10,000 addresses; files per second.
// 3. A local folder of 10,000 small files expanded and uploaded by the services; files per
//    second, against the same curl loop.
//
// The local copies are removed after each run.
//
//   bench_transfer_services_bench [rounds] [small files]
#include "bench/support/fake_device_process.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/download/service/transfer_services.h"
#include "nas_sdk/download/transfer_tuning.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/repository/watched_session_source.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

#ifndef NAS_FAKE_DEVICE_PROGRAM
#define NAS_FAKE_DEVICE_PROGRAM ""
#endif

using Steady = std::chrono::steady_clock;

constexpr qint64 bigBytes = qint64 {1} << 30;
int smallFiles = 10000;
constexpr int smallBytes = 1024;

using Device = bench::FakeDeviceProcess;

bool startDevice(Device& device, const QString& folder)
{
    return device.start(QStringLiteral(NAS_FAKE_DEVICE_PROGRAM), folder) && !device.address.isEmpty();
}

template <class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([](QCoro::Task<T> running, std::optional<T>& target) -> QCoro::Task<> {
        target.emplace(co_await std::move(running));
    }(std::move(task), result));
    return std::move(*result);
}

// Writes the task as a page does and gives its root job's id (0 when it failed).
qint64 createTask(const TaskCreate& request)
{
    TaskDao& tasks = database().dao<TaskDao>();
    if (!await(tasks.createTask({request})).ok()) {
        return 0;
    }
    const auto list = await(tasks.getTaskList({}, {}));
    qint64 id = 0;
    for (const JobDetail& job : list.value()) {
        if (job.name() == request.name) {
            id = std::max(id, job.id());
        }
    }
    return id;
}

// Waits until the job and everything below it is complete (or something paused); seconds taken.
double waitComplete(qint64 id, Steady::time_point start)
{
    const auto poll = [](qint64 job) -> QCoro::Task<bool> {
        for (;;) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            auto reading = database().dao<TaskDao>().getJobById(job);
            const auto row = co_await std::move(reading);
            if (!row.ok() || !row.value()) {
                co_return false;
            }
            const TaskletStatus status = row.value()->rStatus();
            if (status == TaskletStatus::complete) {
                co_return true;
            }
            if (status == TaskletStatus::pause || status == TaskletStatus::cancel) {
                std::fprintf(stderr, "job %lld stopped: %s\n", static_cast<long long>(job), qPrintable(row.value()->job.errMsg));
                co_return false;
            }
        }
    };
    const bool done = await(poll(id));
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    return done ? seconds : -1;
}

double runCurl(const QStringList& arguments)
{
    const auto start = Steady::now();
    QProcess curl;
    curl.start(QStringLiteral("curl"), arguments);
    curl.waitForFinished(-1);
    if (curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return std::chrono::duration<double>(Steady::now() - start).count();
}

double mibPerSecond(qint64 bytes, double seconds)
{
    return seconds > 0 ? static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds : 0.0;
}

bool writeSmallFiles(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray content(smallBytes, 'f');
    for (int i = 0; i < smallFiles; ++i) {
        QFile file(folder + QStringLiteral("/f%1.bin").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2;
    if (argc > 2) {
        smallFiles = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    }
    QTemporaryDir work;
    const QString deviceRoot = work.filePath(QStringLiteral("device"));
    const QString localRoot = work.filePath(QStringLiteral("local"));
    QDir().mkpath(deviceRoot);
    QDir().mkpath(localRoot);
    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    DatabaseWorker::setPath(work.filePath(QStringLiteral("brontal/db.sqlite")));
    WorkerContext uiWorker(QStringLiteral("main"), true);

    QFile big(deviceRoot + QStringLiteral("/big.bin"));
    if (!big.open(QIODevice::WriteOnly) || !big.resize(bigBytes)) {
        std::fprintf(stderr, "cannot make the big file\n");
        return 1;
    }
    big.close();
    if (!writeSmallFiles(deviceRoot + QStringLiteral("/many")) || !writeSmallFiles(localRoot + QStringLiteral("/up_many"))) {
        std::fprintf(stderr, "cannot make the small files\n");
        return 1;
    }
    QDir().mkpath(deviceRoot + QStringLiteral("/uploaded"));

    Device device;
    if (!startDevice(device, deviceRoot)) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    const QUrl address(device.address);
    SessionSource::setDefaultFactory([]() -> std::shared_ptr<SessionSource> { return std::make_shared<WatchedSessionSource>(); });
    ServerManagerClient::setDefaultFactory(
        [address]() -> std::shared_ptr<ServerManagerClient> { return std::make_shared<FixedServerManagerClient>(address); });
    TransferTuning tuning;
    tuning.uploadStreamOrigin = QUrl(device.uploadUrl);
    TransferTuning::install(tuning);

    SdkUserInfo user;
    user.sessionId = device.sessionId;
    user.nasSN = device.serial;
    user.uname = QStringLiteral("U1000");
    user.createTime = QStringLiteral("1700000000");
    if (!await(database().userDao().login(user)).ok()) {
        std::fprintf(stderr, "cannot sign in\n");
        return 1;
    }
    const QString query = QStringLiteral("?sid=") + device.sessionId + QStringLiteral("&nas=") + device.serial;

    {
        DownloadService downloads;
        UploadService uploads;
        UploadFolderService uploadFolders;
        DownloadFolderService downloadFolders;
        for (QFuture<void> started :
            {downloads.initialize(), uploads.initialize(), uploadFolders.initialize(), downloadFolders.initialize()}) {
            while (!started.isFinished()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }

        // 1. One big file.
        std::vector<double> curlBig;
        std::vector<double> serviceBig;
        const QString bigUrl = device.address + QStringLiteral("/orvanas/fs/download/big.bin") + query;
        const QString curlTarget = localRoot + QStringLiteral("/curl_big.bin");
        std::printf("a %lld MiB file over HTTP on 127.0.0.1, %d rounds, written to local files\n",
            static_cast<long long>(bigBytes >> 20), rounds);
        for (int round = 0; round < rounds; ++round) {
            curlBig.push_back(runCurl({QStringLiteral("-sS"), QStringLiteral("-o"), curlTarget, bigUrl}));
            QFile::remove(curlTarget);
            const QString folder = localRoot + QStringLiteral("/big%1").arg(round);
            const auto start = Steady::now();
            const qint64 id = createTask(TaskCreate(JobAction::download, folder, DuplicateOperation::none, true,
                QStringLiteral("big.bin"), bigBytes, QStringLiteral("/")));
            serviceBig.push_back(waitComplete(id, start));
            QDir(folder).removeRecursively();
            std::printf("  round %d: curl %8.1f MiB/s   download service %8.1f MiB/s\n", round + 1,
                mibPerSecond(bigBytes, curlBig.back()), mibPerSecond(bigBytes, serviceBig.back()));
        }
        const double bestCurl = *std::min_element(curlBig.begin(), curlBig.end());
        const double bestService = *std::min_element(serviceBig.begin(), serviceBig.end());
        std::printf("  best: curl %.1f MiB/s, download service %.1f MiB/s, ratio %.2f x curl\n",
            mibPerSecond(bigBytes, bestCurl), mibPerSecond(bigBytes, bestService), bestCurl / bestService);

        // 2. and 3. Many small files, both ways, against one curl process over the same files.
        QFile config(work.filePath(QStringLiteral("curl.cfg")));
        if (!config.open(QIODevice::WriteOnly)) {
            return 1;
        }
        const QString curlFolder = localRoot + QStringLiteral("/curl_many");
        QDir().mkpath(curlFolder);
        for (int i = 0; i < smallFiles; ++i) {
            const QString name = QStringLiteral("f%1.bin").arg(i, 5, 10, QLatin1Char('0'));
            config.write(QStringLiteral("url = \"%1/orvanas/fs/download/many/%2%3\"\noutput = \"%4/%2\"\n")
                             .arg(device.address, name, query, curlFolder)
                             .toUtf8());
        }
        config.close();
        const double curlMany = runCurl({QStringLiteral("-sS"), QStringLiteral("-K"), config.fileName()});
        QDir(curlFolder).removeRecursively();

        const QString downFolder = localRoot + QStringLiteral("/down_many");
        auto start = Steady::now();
        const qint64 down = createTask(
            TaskCreate(JobAction::download, downFolder, DuplicateOperation::none, false, QStringLiteral("many"), 0, QStringLiteral("/")));
        const double downSeconds = waitComplete(down, start);
        const qsizetype downloaded = QDir(downFolder + QStringLiteral("/many")).entryList(QDir::Files).size();
        QDir(downFolder).removeRecursively();

        start = Steady::now();
        const qint64 up = createTask(TaskCreate(JobAction::upload, QStringLiteral("/uploaded"), DuplicateOperation::none, false,
            QStringLiteral("up_many"), 0, localRoot));
        const double upSeconds = waitComplete(up, start);
        const qsizetype uploaded = QDir(deviceRoot + QStringLiteral("/uploaded/up_many")).entryList(QDir::Files).size();

        std::printf("%d files of %d bytes, expanded and transferred\n", smallFiles, smallBytes);
        std::printf("  curl, one process over the files    %8.0f files/s\n", curlMany > 0 ? smallFiles / curlMany : 0.0);
        std::printf("  download folder (%lld files)        %8.0f files/s   %.2f x curl\n", static_cast<long long>(downloaded),
            downSeconds > 0 ? smallFiles / downSeconds : 0.0, downSeconds > 0 ? curlMany / downSeconds : 0.0);
        std::printf("  upload folder (%lld files)          %8.0f files/s   %.2f x curl\n", static_cast<long long>(uploaded),
            upSeconds > 0 ? smallFiles / upSeconds : 0.0, upSeconds > 0 ? curlMany / upSeconds : 0.0);

        const QDeadlineTimer settle(std::chrono::milliseconds(1500));
        while (!settle.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    device.process.terminate();
    device.process.waitForFinished(5000);
    TransferTuning::install(std::nullopt);
    DatabaseWorker::shutDownForTesting();
    return 0;
}
