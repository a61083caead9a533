// The media library's sources screen with real widgets offscreen against the fake device in this
// process (127.0.0.1): 200 sources, every one of them changed between two poll ticks (progress,
// counts, the file being scraped, some statuses), min / median / max over the ticks:
//
// 1. A poll tick to its rows updated and drawn (the request, the answer taken in, the rows
//    changed, one painted frame), against the same answer parsed bare into its records, and
//    against it fetched with a bare QNetworkAccessManager and parsed.
// 2. The widgets made after the first tick (none wanted: rows change in place), counted by every
//    widget created anywhere in the program while the ticks run.
//
//   bench_poster_sources_bench [ticks]
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/poster_sdk.h"
#include "app/pages/poster/scrape/poster_add_scrape_page.h"
#include "bench/support/event_wait.h"
#include "bench/support/quiet_console.h"
#include "bench/support/ratio_spread.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/media_library_endpoints.h"
#include "tests/support/manual_clock.h"

#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr int sourceCount = 200;

bool waitFor(const std::function<bool()>& condition, int milliseconds = 30'000)
{
    return bench::waitForEvents(condition, milliseconds);
}

// Every widget made anywhere, while counting.
class WidgetCounter final : public QObject {
public:
    // A running total that is not reset; main takes the difference over each tick.
    int made = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A parent gets ChildAdded when a child is put under it, so a widget moved to another
        // parent counts as well. The child may still be under construction at this point, so
        // nothing beyond its being a widget is asked of it.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            ++made;
        }
        // The base class returns false, so the event goes on to its receiver and counting changes
        // nothing in the program.
        return QObject::eventFilter(watched, event);
    }
};

// The sources at one tick: half scanning, a quarter waiting, the rest done or in error; each
// tick moves every progress and count on, and turns a few statuses.
Json sourcesAt(int tick)
{
    Json list = Json::array();
    for (int i = 0; i < sourceCount; ++i) {
        // Integer division moves the scanning half on by one source every three ticks. At tick 0
        // sources 0 to 3 have status 1, 4 and 5 have 0, 6 has 2 and 7 has 5; at tick 3 source 3
        // turns to 0 and source 7 to 1.
        const int status = (i + tick / 3) % 8 < 4 ? 1 : (i % 8 < 6 ? 0 : (i % 8 == 6 ? 2 : 5));
        // Stays within 0 to 100 and wraps: source 10 stands at 100 on tick 10 and at 2 on tick 11.
        // A step of 3 modulo 101 changes every source's progress at each tick.
        const int progress = (i * 7 + tick * 3) % 101;
        const int videos = 40 + i % 60;
        // One source in ten is a cloud one, 20 of the 200, and has an id in place of a folder
        // path.
        const bool cloud = i % 10 == 9;
        // The scraped count is the progress taken of the videos, rounded down: source 5 at tick 5
        // has progress 50 of 45 videos, which gives 22. The detail's index is the same number, so
        // the two agree.
        list.push_back(Json {{"task_id", 1 + i}, {"name", "Source folder " + std::to_string(i + 1)},
            {"absolute_path", cloud ? "m-lib-" + std::to_string(i) : "/Library/Source " + std::to_string(i + 1)},
            {"status", status}, {"storage_type", cloud ? "Mobile139" : "local"}, {"storage_user", cloud ? "13800000000" : ""},
            {"video_count", videos}, {"scrape_count", progress * videos / 100},
            {"detail", {{"progress", progress}, {"currentFile", "/Library/Source " + std::to_string(i + 1) + "/Film "
                                                                   + std::to_string(progress) + ".mkv"},
                           {"index", progress * videos / 100}, {"total", videos}}}});
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // At least three ticks, since counting begins with the second; this leaves two counted ticks
    // even for the smallest run.
    const int ticks = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;

    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make the work folder\n");
        return 1;
    }
    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    FakeDeviceOptions options;
    options.rootPath = work.filePath(QStringLiteral("served"));
    QDir().mkpath(options.rootPath);
    FakeDevice device(options);
    MediaLibraryEndpoints library(device, 0);
    // Set before the device starts, so the page's first load finds the sources of tick 0.
    library.catalog().setSources(sourcesAt(0));
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));

    // The poster SDK gets this clock, and nothing here moves it on; each tick comes from the
    // loop's own call. It is declared outside the block so that it outlives the SDK that points to
    // it.
    ManualClock clock;
    std::vector<double> tickToRows, bareParse, bareFetch;
    int widgetsAfterFirst = 0;
    int rowsAfterFirst = 0;
    int rows = 0;
    bool complete = true;
    {
        const bench::QuietConsole quiet;
        PosterWallSdk::Services services;
        const QString origin = device.baseUrl();
        services.origin = [origin] { return origin; };
        services.clock = &clock;
        auto wall = std::make_shared<PosterWallSdk>(services);
        auto cloud = std::make_shared<PosterMobileCloudSdk>(
            PosterMobileCloudSdk::Services {wall, nullptr, [](const QUrl&) { return true; }});
        PosterAddScrapePage page(RouteContext {}, PosterAddScrapePage::Services {wall, cloud});
        page.resize(1280, 800);
        page.show();
        // All 200 rows must be there before the first tick, so that the ticks measure rows being
        // changed and not the first filling of the page.
        complete = waitFor([&page] { return page.rows().size() == sourceCount; });
        rows = static_cast<int>(page.rows().size());

        WidgetCounter counter;
        QNetworkAccessManager network;
        for (int tick = 1; tick <= ticks && complete; ++tick) {
            const Json sources = sourcesAt(tick);
            // The device's data is changed before the timer starts, so the tick is charged for
            // fetching and showing the change but not for making it.
            library.catalog().setSources(sources);
            const int madeBefore = counter.made;
            const int rowsBefore = page.rowsMade();
            // A filter on the application sees the events of objects throughout the main thread.
            // It goes in at the second tick, so widgets made during the first are left out.
            if (tick == 2) {
                application.installEventFilter(&counter);
            }
            bool applied = false;
            // The SDK reports other lists through the same signal, so the list is checked, and the
            // "or" keeps a later report of another list from clearing the flag.
            const auto connection = QObject::connect(wall.get(), &PosterWallSdk::loaded, &page,
                [&applied](PosterWallSdk::PosterList list, bool) { applied = applied || list == PosterWallSdk::PosterList::scrape; });
            QElapsedTimer timer;
            timer.start();
            // The result is held until the end of this pass of the loop.
            auto ticking = wall->loopScrapeList();
            complete = waitFor([&applied] { return applied; });
            page.repaint();
            tickToRows.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            // The slot refers to this tick's own flag, so it has to be cut off before the flag
            // goes out of scope, also after a timeout.
            QObject::disconnect(connection);
            if (tick >= 2) {
                widgetsAfterFirst += counter.made - madeBefore;
                rowsAfterFirst += page.rowsMade() - rowsBefore;
            }
            // Let the lists the tick reloads end before the next one.
            complete = waitFor([&wall] { return !wall->isLoading.value(); }) && complete;

            const std::string text = Json {{"status", true}, {"msg", ""}, {"data", sources}}.dump();
            timer.restart();
            const Json parsed = Json::parse(text);
            const QList<SdkScrapeListData> records = SdkScrapeListData::getScrapeListList(parsed.at("data"));
            bareParse.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            complete = complete && records.size() == sourceCount;

            // The request is made up before the timer restarts, with the session and serial the
            // device was given.
            QNetworkRequest request(QUrl(device.apiUrl() + QStringLiteral("/moviewall/getScrapeList?sid=")
                + device.options().sessionId + QStringLiteral("&nas=") + device.options().serial));
            timer.restart();
            QNetworkReply* reply = network.get(request);
            waitFor([reply] { return reply->isFinished(); });
            // Parsing without exceptions turns an unfinished or broken answer into a discarded
            // value. That gives an empty record list below, and the count check then marks the run
            // incomplete.
            const Json fetched = Json::parse(reply->readAll().toStdString(), nullptr, false);
            const QList<SdkScrapeListData> fetchedRecords
                = fetched.is_discarded() || !fetched.contains("data") ? QList<SdkScrapeListData>()
                                                                       : SdkScrapeListData::getScrapeListList(fetched.at("data"));
            bareFetch.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            complete = complete && fetchedRecords.size() == sourceCount;
            // Deletion is left to the event loop, as Qt asks for a network reply that may still
            // have events under way.
            reply->deleteLater();
        }
        // The counting ends before the page is taken down, and the polling is stopped while the
        // page and the SDKs still exist; one turn of the event loop then handles what is pending.
        application.removeEventFilter(&counter);
        wall->stopLoopScrape();
        QCoreApplication::processEvents();
    }

    std::printf("Library sources screen, %d sources (%d rows), %d ticks, 1280x800 offscreen (min / median / max)\n",
        sourceCount, rows, ticks);
    bench::printSpread("a poll tick to its rows updated and drawn", tickToRows, "ms");
    bench::printSpread("  the same answer parsed bare into records", bareParse, "ms");
    bench::printSpread("  the same answer fetched bare and parsed", bareFetch, "ms");
    const double bareMedian = bench::spreadOf(bareParse).median;
    std::printf("  %-58s %7.1f x\n", "tick / bare parse (median)",
        bareMedian > 0 ? bench::spreadOf(tickToRows).median / bareMedian : 0.0);
    // Both counts are sums over the second tick onwards, not figures per tick.
    std::printf("  %-58s %7d\n", "widgets made after the first tick (all ticks)", widgetsAfterFirst);
    std::printf("  %-58s %7d\n", "source rows made after the first tick", rowsAfterFirst);
    if (!complete) {
        std::fprintf(stderr, "a tick did not end in time; the figures are partial\n");
    }
    return complete ? 0 : 1;
}
