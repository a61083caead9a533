// How long the device library takes to end when the program closes, against the fake device
// program on 127.0.0.1: the UI worker's context ends as at the end of main, with the server
// manager worker and the five transfer services running. The signed-in user's record names the
// device and a second address that takes the connection and never answers (a device gone away),
// so a probe is in flight at the end. Just before the end the UI worker sends task writes
// without waiting for them; the next start counts how many were committed.
//
// Prints, per round, the time from the start of the end until the last worker has gone, and the
// writes found again.
//
//   bench_exit_bench [rounds] [writes]
#include "bench/support/fake_device_process.h"
#include "bench/support/loopback_settings.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/task_dao.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/download/download_manager.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/nas_endpoints_settings.h"
#include "nas_sdk/repository/nas_sdk.h"
#include "nas_sdk/server/connectivity_monitor.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/memory_secure_key_store.h"
#include "nas_sdk/storage/settings_store.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace {

#ifndef NAS_FAKE_DEVICE_PROGRAM
#define NAS_FAKE_DEVICE_PROGRAM ""
#endif

using Steady = std::chrono::steady_clock;

template <class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([](QCoro::Task<T> running, std::optional<T>& target) -> QCoro::Task<> {
        target.emplace(co_await std::move(running));
    }(std::move(task), result));
    return std::move(*result);
}

void await(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

SdkNetworkInfo interfaceAt(const QString& name, const QString& hostAndPort)
{
    SdkNetworkInfo network;
    network.name = name;
    network.ipv4Addr = hostAndPort;
    return network;
}

// The tasks in the database, read in a context of their own.
qsizetype storedTasks()
{
    const WorkerContext reader(QStringLiteral("reader"), true);
    const auto list = await(database().dao<TaskDao>().getTaskList({}, {}));
    return list.ok() ? static_cast<qsizetype>(list.value().size()) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Everything the program would keep in the home folder goes to a folder of the run.
    QTemporaryDir work;
    if (!work.isValid()) {
        return 1;
    }
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = work.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        qputenv(variable, folder.toUtf8());
    }
    QCoreApplication application(argc, argv);
    // The figures come out as they are made, between the console lines of the log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int writes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    // The default settings file (in the folder of the run), which every worker reads.
    const QString settingsFile = SettingsStore::defaultFilePath();
    DatabaseWorker::setPath(work.filePath(QStringLiteral("brontal/db.sqlite")));
    const QString deviceRoot = work.filePath(QStringLiteral("device"));
    QDir().mkpath(deviceRoot);
    bench::FakeDeviceProcess device;
    if (!device.start(QStringLiteral(NAS_FAKE_DEVICE_PROGRAM), deviceRoot)) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    // Takes connections (the kernel completes them) and never answers.
    QTcpServer silent;
    if (!silent.listen(QHostAddress::LocalHost, 0)) {
        return 1;
    }
    // The portal and the cloud service on loopback too: the device program (plain HTTP); the
    // other default addresses on loopback, where nothing listens.
    bench::writeLoopbackSettings(settingsFile);
    {
        auto store = SettingsStore::open(settingsFile);
        if (!store.ok() || !store.value()->writeText(NasEndpointsSettings::portalHostKey, QUrl(device.address).authority())
            || !store.value()->writeText(NasEndpointsSettings::cloudServiceHostKey, QUrl(device.address).authority())) {
            std::fprintf(stderr, "cannot write the settings\n");
            return 1;
        }
    }
    const auto useSettings = [settingsFile] {
        WorkerContext::current().instances().put(
            std::make_shared<LocalStorageState>([settingsFile] { return SettingsStore::open(settingsFile); }));
    };

    SdkUserInfo user;
    user.sessionId = device.sessionId;
    user.nasSN = device.serial;
    user.uname = QStringLiteral("U1000");
    user.createTime = QStringLiteral("1700000000");
    user.network = {interfaceAt(QStringLiteral("eth0"), QUrl(device.address).authority()),
        interfaceAt(QStringLiteral("eth1"), QStringLiteral("127.0.0.1:") + QString::number(silent.serverPort()))};

    std::printf("the end of the device library with a probe in flight, %d rounds, %d writes sent just before\n",
        rounds, writes);
    std::vector<double> ends;
    qsizetype expectedTasks = 0;
    for (int round = 0; round < rounds; ++round) {
        double endMs = 0;
        {
            // Outlives the context: the writes are not awaited.
            std::vector<QCoro::Task<DbResult<void>>> sent;
            std::optional<WorkerContext> ui;
            ui.emplace(QString(), true);
            useSettings();
            NasSdk::Options options;
            options.prepareServerWorker = useSettings;
            options.monitor = std::make_shared<FixedConnectivityMonitor>();
            options.keyStore = std::make_shared<MemorySecureKeyStore>();
            if (!await(database().userDao().login(user)).ok()) {
                std::fprintf(stderr, "cannot sign in\n");
                return 1;
            }
            if (!await(NasSdk::initialize(options))) {
                std::fprintf(stderr, "the device library did not start\n");
                return 1;
            }
            await(DownloadManager::ensureInitialized());
            if (!runUntil([&silent] { return silent.hasPendingConnections(); }, std::chrono::seconds(20))) {
                std::fprintf(stderr, "no probe reached the silent address\n");
                return 1;
            }
            delete silent.nextPendingConnection();
            for (int i = 0; i < writes; ++i) {
                // Sent, not awaited: the end comes right after.
                sent.push_back(database().dao<TaskDao>().createTask({TaskCreate(JobAction::download, work.filePath(QStringLiteral("down")),
                    DuplicateOperation::none, true, QStringLiteral("w%1-%2.bin").arg(round).arg(i), 1, QStringLiteral("/"))}));
            }
            expectedTasks += writes;
            const auto start = Steady::now();
            ui.reset();
            endMs = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
        }
        ends.push_back(endMs);
        const qsizetype found = storedTasks();
        std::printf("  round %d: ended in %7.1f ms; tasks written so far %lld of %lld\n", round + 1, endMs,
            static_cast<long long>(found), static_cast<long long>(expectedTasks));
    }
    std::sort(ends.begin(), ends.end());
    std::printf("  median %.1f ms, worst %.1f ms\n", ends[ends.size() / 2], ends.back());
    return 0;
}
