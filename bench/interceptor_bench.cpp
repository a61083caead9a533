// Requests per second through the shared HTTP client's interceptor, with the session read from
// the user table at every request (StoredSessionSource, as before) against the session held in
// memory (WatchedSessionSource), in the same run, against the fake device program on 127.0.0.1:
//
// 1. The interceptor alone: a request made ready to send (session, address, log line), nothing
//    sent.
// 2. Whole requests to the device ("/user/getInfo", which checks the session), one at a time
//    and eight at a time.
//
// Rounds alternate between the two sources; the best round of each is printed with the ratio.
//
//   bench_interceptor_bench [rounds] [requests]
#include "bench/support/fake_device_process.h"
#include "bench/support/loopback_settings.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/database/user_dao.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/nas_interceptor.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/repository/stored_session_source.h"
#include "nas_sdk/repository/watched_session_source.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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

NasRequest infoRequest()
{
    NasRequest request;
    request.path = QStringLiteral("/user/getInfo");
    request.query = nlohmann::ordered_json::object();
    return request;
}

// `count` requests made ready by the interceptor, one after the other; gives how many carried
// the session.
QCoro::Task<int> prepareMany(int count)
{
    int withSession = 0;
    for (int i = 0; i < count; ++i) {
        QCoro::Task<PreparedRequest> preparing = NasInterceptor::onRequest(infoRequest());
        const PreparedRequest prepared = co_await std::move(preparing);
        withSession += prepared.url.query().contains(QLatin1String("sid=")) ? 1 : 0;
    }
    co_return withSession;
}

// `count` whole requests, one after the other; gives how many the device answered well.
QCoro::Task<int> sendMany(int count)
{
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        QCoro::Task<NasAnswer> sending = NasHttp::send(infoRequest());
        const NasAnswer answer = co_await std::move(sending);
        answered += answer.body.is_object() && answer.body.value("status", false) ? 1 : 0;
    }
    co_return answered;
}

// `parallel` senders of `total / parallel` requests each; gives the requests answered well.
QCoro::Task<int> sendInParallel(int total, int parallel)
{
    std::vector<QCoro::Task<int>> senders;
    for (int i = 0; i < parallel; ++i) {
        senders.push_back(sendMany(total / parallel));
    }
    int answered = 0;
    for (QCoro::Task<int>& sender : senders) {
        answered += co_await std::move(sender);
    }
    co_return answered;
}

struct Figures {
    double prepared = 0; // per second
    double sequential = 0;
    double parallel = 0;
};

double perSecond(int count, Steady::time_point start)
{
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    return seconds > 0 ? count / seconds : 0;
}

bool measure(const std::function<std::shared_ptr<SessionSource>()>& make, int requests, Figures& figures)
{
    SessionSource::install(make());
    // Warm: the first read of a fresh source, the connection to the device.
    if (await(sendMany(20)) != 20) {
        std::fprintf(stderr, "the device refused the session\n");
        return false;
    }
    const int preparedCount = requests * 10;
    auto start = Steady::now();
    if (await(prepareMany(preparedCount)) != preparedCount) {
        return false;
    }
    figures.prepared = perSecond(preparedCount, start);
    start = Steady::now();
    if (await(sendMany(requests)) != requests) {
        return false;
    }
    figures.sequential = perSecond(requests, start);
    start = Steady::now();
    const int parallelCount = requests - requests % 8;
    if (await(sendInParallel(parallelCount, 8)) != parallelCount) {
        return false;
    }
    figures.parallel = perSecond(parallelCount, start);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        return 1;
    }
    // The settings and everything else of the home folder go to a folder of the run.
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = work.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        qputenv(variable, folder.toUtf8());
    }
    QCoreApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int requests = argc > 2 ? std::max(8, std::atoi(argv[2])) : 2000;

    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    DatabaseWorker::setPath(work.filePath(QStringLiteral("brontal/db.sqlite")));
    const QString deviceRoot = work.filePath(QStringLiteral("device"));
    QDir().mkpath(deviceRoot);
    bench::FakeDeviceProcess device;
    if (!device.start(QStringLiteral(NAS_FAKE_DEVICE_PROGRAM), deviceRoot)) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }

    const WorkerContext ui(QStringLiteral("main"), true);
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.address)));
    SdkUserInfo user;
    user.sessionId = device.sessionId;
    user.nasSN = device.serial;
    user.uname = QStringLiteral("U1000");
    user.createTime = QStringLiteral("1700000000");
    if (!await(database().userDao().login(user)).ok()) {
        std::fprintf(stderr, "cannot sign in\n");
        return 1;
    }

    const std::function<std::shared_ptr<SessionSource>()> sources[] = {
        [] { return std::make_shared<StoredSessionSource>(); },
        [] { return std::make_shared<WatchedSessionSource>(); },
    };
    const char* const names[] = {"read from the user table (before)", "held in memory (after)"};
    Figures best[2];
    std::printf("requests through the interceptor on 127.0.0.1, %d rounds of %d requests (x10 for the interceptor alone)\n",
        rounds, requests);
    for (int round = 0; round < rounds; ++round) {
        for (int kind = 0; kind < 2; ++kind) {
            Figures figures;
            if (!measure(sources[kind], requests, figures)) {
                std::fprintf(stderr, "a request failed\n");
                return 1;
            }
            std::printf("  round %d, session %-34s interceptor alone %9.0f/s, requests %7.0f/s, 8 at a time %7.0f/s\n",
                round + 1, names[kind], figures.prepared, figures.sequential, figures.parallel);
            best[kind].prepared = std::max(best[kind].prepared, figures.prepared);
            best[kind].sequential = std::max(best[kind].sequential, figures.sequential);
            best[kind].parallel = std::max(best[kind].parallel, figures.parallel);
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        std::printf("  best, session %-34s interceptor alone %9.0f/s, requests %7.0f/s, 8 at a time %7.0f/s\n",
            names[kind], best[kind].prepared, best[kind].sequential, best[kind].parallel);
    }
    std::printf("  after / before: interceptor alone %.2f x, requests %.2f x, 8 at a time %.2f x\n",
        best[1].prepared / best[0].prepared, best[1].sequential / best[0].sequential,
        best[1].parallel / best[0].parallel);
    return 0;
}
