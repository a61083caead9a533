// The download and upload services end to end against the fake device program on 127.0.0.1,
// beside curl on the same files:
//
// 1. One 1 GiB file (sparse on the device side) downloaded by the download service into a
//    local file, and by curl into a local file, alternating; best throughput of each and the
//    ratio.
// 2. Device folders of small files (1 KiB each; 1,000 and 10,000 by default) expanded and
//    downloaded by the services, and one curl process fetching the same addresses; files per
//    second, CPU, and the ratio to curl per round.
// 3. Local folders of the same sizes expanded and uploaded by the services; files per second and
//    the ratio to the same round's curl figure.
//
// The rounds run in one database, so finished jobs pile up as they do in use. The local copies
// and the uploaded folders are removed after each round. Every default address of the program
// points at loopback (bench/support/loopback_settings.h).
//
//   bench_transfer_services_bench [rounds] [small file counts, comma-separated] [parts: big,down,up]
#include "bench/support/fake_device_process.h"
#include "bench/support/loopback_settings.h"
#include "bench/support/ratio_spread.h"
#include "nas_sdk/database/database_session.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/sqlite_statement.h"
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
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

#ifndef NAS_FAKE_DEVICE_PROGRAM
#define NAS_FAKE_DEVICE_PROGRAM ""
#endif

using Steady = std::chrono::steady_clock;

// The shift is done in 64 bits and gives 1,073,741,824 bytes, which is also the size handed to the
// download task.
constexpr qint64 bigBytes = qint64 {1} << 30;
constexpr int smallBytes = 1024;

using Device = bench::FakeDeviceProcess;

// A device that starts but reports no address counts as failed, since each URL below is built from
// that address.
bool startDevice(Device& device, const QString& folder)
{
    return device.start(QStringLiteral(NAS_FAKE_DEVICE_PROGRAM), folder) && !device.address.isEmpty();
}

// Runs the event loop until the task has finished, then hands its result out. The optional lets T
// do without a default constructor.
template <class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    // The lambda captures nothing: the task is moved into a parameter, which lives in the
    // coroutine's own frame, while captures would belong to the temporary lambda. The reference to
    // `result` stays valid because waitFor returns only after the coroutine has ended.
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
    // Finished jobs of earlier rounds stay in the database under the same name ("many1000" once
    // per round), so the highest id among the matches is taken as the new job. It stays 0 when no
    // name matches.
    qint64 id = 0;
    for (const JobDetail& job : list.value()) {
        if (job.name() == request.name) {
            id = std::max(id, job.id());
        }
    }
    return id;
}

// The job row's done and size (done -1 when the row is gone).
QCoro::Task<DbResult<std::pair<qint64, qint64>>> bytesOf(qint64 job)
{
    // The job id is captured by value because `bytesOf` returns the task without waiting for it,
    // so its own parameter may be gone when the query runs.
    return database().read([job](DatabaseSession& session) -> DbResult<std::pair<qint64, qint64>> {
        // Without a matching row the callback below never runs and this pair is returned. As -1 is
        // less than 0, `waitComplete` does not take a missing row for one whose bytes are all
        // there.
        std::pair<qint64, qint64> bytes {-1, 0};
        auto selected = session.select(SqlCommand {R"(SELECT "done", "size" FROM "job" WHERE "id" = ?)", {job}},
            [&bytes](const SqliteStatement& row) -> DbResult<void> {
                bytes = {row.columnInt64(0), row.columnInt64(1)};
                return {};
            });
        if (!selected) {
            return std::move(selected).error();
        }
        return bytes;
    });
}

// Waits until the job and everything below it is complete (or something paused); seconds taken.
// A folder's status is the lowest over all its files, a read of every file row: it is read once
// the folder's bytes are all there, and every half second for a stop, so that the watching
// costs the database worker next to nothing. Its bytes are one row, read every 20 ms.
double waitComplete(qint64 id, Steady::time_point start)
{
    // The id comes in as a parameter, not a capture, so that it is kept in the coroutine frame
    // across the suspensions. The result is true only for a complete job; a missing row, a failed
    // status read, a pause or a cancel gives false.
    const auto poll = [](qint64 job) -> QCoro::Task<bool> {
        constexpr int pollsPerStatusRead = 25;
        for (int polls = 1;; ++polls) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            auto measuring = bytesOf(job);
            const auto bytes = co_await std::move(measuring);
            // `ok()` is tested first, so a failed read never reaches `value()` and only means
            // another poll. While done and size are both 0 this is true as well, and the status is
            // then read on every poll.
            const bool allThere = bytes.ok() && bytes.value().first >= bytes.value().second;
            // With bytes still short, polls 25, 50, 75 and so on go on to the status read and the
            // others stop here. Full bytes alone do not end the wait; the status decides.
            if (!allThere && polls % pollsPerStatusRead != 0) {
                continue;
            }
            auto reading = database().dao<TaskDao>().getJobById(job);
            const auto row = co_await std::move(reading);
            if (!row.ok() || !row.value()) {
                co_return false;
            }
            const TaskletStatus status = row.value()->rStatus();
            if (status == TaskletStatus::complete) {
                co_return true;
            }
            // A paused or cancelled job would otherwise be polled without end. Any other status
            // falls through to the next poll.
            if (status == TaskletStatus::pause || status == TaskletStatus::cancel) {
                std::fprintf(stderr, "job %lld stopped: %s\n", static_cast<long long>(job), qPrintable(row.value()->job.errMsg));
                co_return false;
            }
        }
    };
    const bool done = await(poll(id));
    // The clock runs from the caller's `start`, taken before the task was created, so the figure
    // includes writing the task and up to about one 20 ms sleep after the job's end.
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    // -1 marks a run without a result; `mibPerSecond` and `rate` turn it into 0.
    return done ? seconds : -1;
}

// Blocks until curl ends, with no time limit. The figure includes starting the process, and -1
// stands for a non-zero exit code.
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

// 1 GiB in 2 seconds gives 512. A time that is not positive, such as the -1 of a failed run, gives
// 0 instead of a negative or infinite figure.
double mibPerSecond(qint64 bytes, double seconds)
{
    return seconds > 0 ? static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds : 0.0;
}

// Pads the number to five digits: 42 gives "f00042.bin". A longer number is not cut, so names stay
// distinct. The device files, the upload sources and curl's list all use this name.
QString smallName(int i)
{
    return QStringLiteral("f%1.bin").arg(i, 5, 10, QLatin1Char('0'));
}

// Fills the folder with `count` files of equal content, numbered from 0, and stops at the first
// one that cannot be opened or fully written. Existing files of the same name are overwritten.
bool writeSmallFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    const QByteArray content(smallBytes, 'f');
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QLatin1Char('/') + smallName(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            return false;
        }
    }
    return true;
}

// CPU seconds of this process (`who` RUSAGE_SELF) or of its ended children (RUSAGE_CHILDREN).
double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The figures of one file count, with one entry per round in each list that is filled. A round
// with missing files still adds a 0, so an index is always a round number; the slowdown table at
// the end relies on that. Ratios are curl's seconds over the service's, so above 1 the service was
// faster.
struct SmallFigures {
    std::vector<double> curlRate;
    std::vector<double> downRate;
    std::vector<double> upRate;
    std::vector<double> downRatio;
    std::vector<double> upRatio;
    std::vector<double> curlCpu;
    std::vector<double> downCpu;
    std::vector<double> upCpu;
};

// Like `mibPerSecond`, gives 0 for a failed run's -1.
double rate(int files, double seconds)
{
    return seconds > 0 ? files / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it is destroyed last: the folder holds the settings, logs, database
    // and files that everything below works on.
    QTemporaryDir work;
    if (!work.isValid()) {
        return 1;
    }
    // The settings and everything else of the home folder go to a folder of the run.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        // The variables are set before QCoreApplication exists and before the settings are
        // written, so that paths looked up later come from the run's folder.
        const QString folder = work.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        qputenv(variable, folder.toUtf8());
    }
    QCoreApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    // Line buffering lets each finished line appear at once even when the output goes to a pipe or
    // a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Text that is not a number converts to 0, so "x", "0" and negative values all give one round.
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2;
    std::vector<int> counts;
    for (const QString& count : QString::fromLocal8Bit(argc > 2 ? argv[2] : "1000,10000").split(QLatin1Char(','))) {
        // Empty, non-numeric and non-positive entries are dropped: "1000,,x" leaves only 1000.
        // With no count left, the small file parts do nothing.
        if (count.toInt() > 0) {
            counts.push_back(count.toInt());
        }
    }
    // Parts are compared whole and with case, so "big, up" asks only for the big file: the second
    // entry is " up" with its space. Unknown words are ignored.
    const QStringList parts = QString::fromLocal8Bit(argc > 3 ? argv[3] : "big,down,up").split(QLatin1Char(','));
    const QString deviceRoot = work.filePath(QStringLiteral("device"));
    const QString localRoot = work.filePath(QStringLiteral("local"));
    QDir().mkpath(deviceRoot);
    QDir().mkpath(localRoot);
    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    // Must precede the first use of `database()`, which is the sign-in below.
    DatabaseWorker::setPath(work.filePath(QStringLiteral("brontal/db.sqlite")));
    WorkerContext uiWorker(QStringLiteral("main"), true);

    if (parts.contains(QStringLiteral("big"))) {
        QFile big(deviceRoot + QStringLiteral("/big.bin"));
        if (!big.open(QIODevice::WriteOnly) || !big.resize(bigBytes)) {
            std::fprintf(stderr, "cannot make the big file\n");
            return 1;
        }
    }
    // `deviceRoot` holds the folders to download and `localRoot` those to upload. The "up_" prefix
    // also keeps the upload jobs' names apart from the download jobs' when `createTask` looks a
    // job up by name.
    for (const int count : counts) {
        if (!writeSmallFiles(deviceRoot + QStringLiteral("/many%1").arg(count), count)
            || !writeSmallFiles(localRoot + QStringLiteral("/up_many%1").arg(count), count)) {
            std::fprintf(stderr, "cannot make the small files\n");
            return 1;
        }
    }
    QDir().mkpath(deviceRoot + QStringLiteral("/uploaded"));

    Device device;
    if (!startDevice(device, deviceRoot)) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    const QUrl address(device.address);
    // The address is known only once the device runs, and the services are built further down, so
    // the factories and the tuning are installed in between.
    SessionSource::setDefaultFactory([]() -> std::shared_ptr<SessionSource> { return std::make_shared<WatchedSessionSource>(); });
    // The address is captured by value, so the factory does not depend on this local variable.
    ServerManagerClient::setDefaultFactory(
        [address]() -> std::shared_ptr<ServerManagerClient> { return std::make_shared<FixedServerManagerClient>(address); });
    TransferTuning tuning;
    tuning.uploadStreamOrigin = QUrl(device.uploadUrl);
    TransferTuning::install(tuning);

    SdkUserInfo user;
    // The session and serial are the ones the device reported; the curl addresses carry the same
    // two in their query. The sign-in is stored before any service is built.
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
        // The services live in this block so that they are destroyed before the device is stopped
        // and the database worker is shut down.
        DownloadService downloads;
        UploadService uploads;
        UploadFolderService uploadFolders;
        DownloadFolderService downloadFolders;
        // All four `initialize` calls are made while the list is built, so waiting for them one by
        // one does not hold back the later ones. Events are processed meanwhile, since start-up
        // work may need this thread's event loop.
        for (QFuture<void> started :
            {downloads.initialize(), uploads.initialize(), uploadFolders.initialize(), downloadFolders.initialize()}) {
            while (!started.isFinished()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }

        // 1. One big file.
        if (parts.contains(QStringLiteral("big"))) {
            std::vector<double> curlBig;
            std::vector<double> serviceBig;
            const QString bigUrl = device.address + QStringLiteral("/orvanas/fs/download/big.bin") + query;
            const QString curlTarget = localRoot + QStringLiteral("/curl_big.bin");
            std::printf("a %lld MiB file over HTTP on 127.0.0.1, %d rounds, written to local files\n",
                static_cast<long long>(bigBytes >> 20), rounds);
            for (int round = 0; round < rounds; ++round) {
                curlBig.push_back(runCurl({QStringLiteral("-sS"), QStringLiteral("-o"), curlTarget, bigUrl}));
                // Removed before the service writes its own copy, so the disk holds only one local
                // copy of the 1 GiB at a time.
                QFile::remove(curlTarget);
                const QString folder = localRoot + QStringLiteral("/big%1").arg(round);
                // Taken before the task is written, so the service's time covers the whole way
                // from request to complete job, as curl's covers its process start.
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
        }

        // 2. and 3. Folders of small files, both ways, against one curl process over the same files.
        const bool down = parts.contains(QStringLiteral("down"));
        const bool up = parts.contains(QStringLiteral("up"));
        // Parallel to `counts`: `figures[c]` belongs to `counts[c]`.
        std::vector<SmallFigures> figures(counts.size());
        // With neither direction asked for, the curl runs are skipped too, as they serve only as
        // the measure for the services.
        for (int round = 0; round < rounds && (down || up); ++round) {
            for (std::size_t c = 0; c < counts.size(); ++c) {
                const int count = counts[c];
                const QString folderName = QStringLiteral("many%1").arg(count);
                SmallFigures& figure = figures[c];

                // Opening for writing empties the file, so no addresses of the previous count are
                // left in it.
                QFile config(work.filePath(QStringLiteral("curl.cfg")));
                if (!config.open(QIODevice::WriteOnly)) {
                    return 1;
                }
                const QString curlFolder = localRoot + QStringLiteral("/curl_many");
                // curl does not create the folder of an output file by itself.
                QDir().mkpath(curlFolder);
                for (int i = 0; i < count; ++i) {
                    // The five arguments are put in by one `arg` call, so a percent sign inside a
                    // value is not taken for a placeholder. For i = 7 and count 1000 the pair
                    // fetches many1000/f00007.bin with the session query and saves it as
                    // f00007.bin in the curl folder.
                    config.write(QStringLiteral("url = \"%1/orvanas/fs/download/%5/%2%3\"\noutput = \"%4/%2\"\n")
                                     .arg(device.address, smallName(i), query, curlFolder, folderName)
                                     .toUtf8());
                }
                // Closing flushes the buffered lines; curl reads the file right after.
                config.close();
                // The device is a child process too, but it is still running and so not yet
                // counted here. The difference is therefore curl's time alone.
                const double curlCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
                const double curlSeconds = runCurl({QStringLiteral("-sS"), QStringLiteral("-K"), config.fileName()});
                figure.curlCpu.push_back(cpuSeconds(RUSAGE_CHILDREN) - curlCpuBefore);
                figure.curlRate.push_back(rate(count, curlSeconds));
                QDir(curlFolder).removeRecursively();
                // The line is left open: the download and upload figures are appended to it, and
                // the newline follows after both.
                std::printf("round %d, %d files: curl %7.0f files/s (%.2f s CPU)", round + 1, count, figure.curlRate.back(),
                    figure.curlCpu.back());

                if (down) {
                    const QString downFolder = localRoot + QStringLiteral("/down_many");
                    // Covers all threads of this process, so the database work and the polling in
                    // `waitComplete` are included as well.
                    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
                    const auto start = Steady::now();
                    const qint64 id = createTask(TaskCreate(
                        JobAction::download, downFolder, DuplicateOperation::none, false, folderName, 0, QStringLiteral("/")));
                    const double seconds = waitComplete(id, start);
                    figure.downCpu.push_back(cpuSeconds(RUSAGE_SELF) - cpuBefore);
                    // Counted after the clock has stopped and before the folder is removed. Fewer
                    // files than `count` turn the round's rate and ratio into 0 and add "files
                    // missing" to the line.
                    const qsizetype got = QDir(downFolder + QLatin1Char('/') + folderName).entryList(QDir::Files).size();
                    QDir(downFolder).removeRecursively();
                    figure.downRate.push_back(got == count ? rate(count, seconds) : 0.0);
                    figure.downRatio.push_back(curlSeconds > 0 && got == count ? curlSeconds / seconds : 0.0);
                    std::printf("   download %7.0f files/s %.2f x (%.2f s CPU%s)", figure.downRate.back(), figure.downRatio.back(),
                        figure.downCpu.back(), got == count ? "" : ", files missing");
                }
                if (up) {
                    // The name holds only the round, yet every count starts with an empty target
                    // because the folder is removed after each upload.
                    const QString target = QStringLiteral("/uploaded/r%1").arg(round);
                    // The device serves `deviceRoot`, so the target can be made, and later counted
                    // and removed, directly on the disk without a request.
                    QDir().mkpath(deviceRoot + target);
                    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
                    const auto start = Steady::now();
                    const qint64 id = createTask(TaskCreate(JobAction::upload, target, DuplicateOperation::none, false,
                        QStringLiteral("up_many%1").arg(count), 0, localRoot));
                    const double seconds = waitComplete(id, start);
                    figure.upCpu.push_back(cpuSeconds(RUSAGE_SELF) - cpuBefore);
                    const qsizetype sent
                        = QDir(deviceRoot + target + QStringLiteral("/up_many%1").arg(count)).entryList(QDir::Files).size();
                    QDir(deviceRoot + target).removeRecursively();
                    figure.upRate.push_back(sent == count ? rate(count, seconds) : 0.0);
                    // curl uploads nothing here: the ratio is its download time for the same
                    // number of files over the upload time.
                    figure.upRatio.push_back(curlSeconds > 0 && sent == count ? curlSeconds / seconds : 0.0);
                    std::printf("   upload %7.0f files/s %.2f x (%.2f s CPU%s)", figure.upRate.back(), figure.upRatio.back(),
                        figure.upCpu.back(), sent == count ? "" : ", files missing");
                }
                std::printf("\n");
            }
        }
        for (std::size_t c = 0; c < counts.size() && (down || up); ++c) {
            const SmallFigures& figure = figures[c];
            std::printf("%d files of %d bytes, %d rounds, min / median / max\n", counts[c], smallBytes, rounds);
            bench::printSpread("curl, one process over the files", figure.curlRate, "files/s");
            bench::printSpread("curl CPU", figure.curlCpu, "s");
            if (down) {
                bench::printSpread("download folder", figure.downRate, "files/s");
                bench::printSpread("download folder / curl", figure.downRatio, "x");
                bench::printSpread("download folder CPU", figure.downCpu, "s");
            }
            if (up) {
                bench::printSpread("upload folder", figure.upRate, "files/s");
                bench::printSpread("upload folder / curl", figure.upRatio, "x");
                bench::printSpread("upload folder CPU", figure.upCpu, "s");
            }
        }
        // Needs two counts to compare; with one, first and last would be the same entry.
        if (down && counts.size() > 1) {
            // Files per second of the first count over those of the last, per round.
            std::vector<double> slowdown;
            for (int round = 0; round < rounds; ++round) {
                const double last = figures.back().downRate[static_cast<std::size_t>(round)];
                // 4,000 files/s at the first count and 2,000 at the last give 2.0, so with counts
                // in rising order a figure above 1 means the larger folder ran slower per file. A
                // last rate of 0 gives 0 instead of a division by zero.
                slowdown.push_back(last > 0 ? figures.front().downRate[static_cast<std::size_t>(round)] / last : 0.0);
            }
            std::printf("download files/s at %d over those at %d\n", counts.front(), counts.back());
            bench::printSpread("per round", slowdown, "x");
        }

        // Keeps the event loop running for 1.5 seconds while the services still exist, so that
        // work queued behind the last job can run before they are destroyed.
        const QDeadlineTimer settle(std::chrono::milliseconds(1500));
        while (!settle.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    device.process.terminate();
    device.process.waitForFinished(5000);
    // Withdraws the tuning installed above, once no service is left to use it.
    TransferTuning::install(std::nullopt);
    DatabaseWorker::shutDownForTesting();
    return 0;
}
