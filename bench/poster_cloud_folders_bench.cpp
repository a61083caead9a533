// The 139 cloud folder browser's list with real widgets offscreen against the fake device in this
// process (127.0.0.1): one folder of 5,000 sub-folders, read in its pages of 100 as the list is
// scrolled to its end, min / median / max over the pages:
//
// 1. A page to its rows drawn (the request, the answer taken in, the rows made, one painted
//    frame), against the same page's answer parsed bare into its records.
// 2. The first and the last page on their own, to show whether a page costs more the longer
//    the list already is.
//
//   bench_poster_cloud_folders_bench [rounds]
#include "app/pages/cloud/baidu_state.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_list_widget.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/poster_sdk.h"
#include "bench/support/event_wait.h"
#include "bench/support/quiet_console.h"
#include "bench/support/ratio_spread.h"
#include "nas_cloud_drive/cloud_platform.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/fake_device.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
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

// The route serves this many sub-folders and the page loop in main stops at the same figure, so at
// 100 a page there are 50 pages, numbered 0 to 49.
constexpr int folderCount = 5'000;
// Taken from BaiduState, so that the row counts main waits for follow the page size of the list's
// own state.
constexpr int pageSize = BaiduState::pageSize;

bool waitFor(const std::function<bool()>& condition, int milliseconds = 60'000)
{
    return bench::waitForEvents(condition, milliseconds);
}

// One page of the big folder, in the 139 cloud's listing form.
Json pageOf(std::int64_t page, std::int64_t size)
{
    Json list = Json::array();
    // Pages count from 0 and the end is capped at the folder's size: page 49 of 100 gives i from
    // 4900 to 4999, named 4901 to 5000, and page 50 would give an empty list.
    for (std::int64_t i = page * size; i < std::min<std::int64_t>((page + 1) * size, folderCount); ++i) {
        const std::string number = std::to_string(i + 1);
        list.push_back(Json {{"fs_id", "m-big-" + number}, {"file_name", "Season folder " + number},
            {"path", "/Big/Season folder " + number}, {"isDir", true}, {"file_size", 0},
            {"create_time", "2026-03-14 09:26:53"}, {"thumbnail", ""}, {"file_ext_name", ""}});
    }
    // The total is that of the whole folder, not of this page.
    return Json {{"list", std::move(list)}, {"total", folderCount}};
}

void serveBigFolder(FakeDevice& device)
{
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/pan/getDirList")), [](const DeviceRequest& request) {
        const auto body = request.request.jsonBody();
        // A body that is missing or is no JSON object gets a failure envelope; an object without
        // "page" or "size" is read as page 0 and the state's page size.
        if (!body || !body->is_object()) {
            return DeviceEnvelope::failure("MSG_INVALID_PARAMETER");
        }
        return DeviceEnvelope::success(pageOf(body->value("page", std::int64_t {0}), body->value("size", std::int64_t {pageSize})));
    });
}

} // namespace

int main(int argc, char** argv)
{
    // This has to come before QApplication, which picks its platform plugin as it is built; a
    // platform the caller has set is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // atoi gives 0 for text that is no number, and max turns that or a negative count into one
    // round; with no argument there are three.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    // Declared before the device, so the folder is removed after the device that serves from it is
    // gone.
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
    serveBigFolder(device);
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    SdkUserInfo user;
    // Serial, session and user name are read back from the device's own options, so the client's
    // session and the fake device agree.
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));
    CloudPlatform::setPlatform(EnumCloudPlatform::mobile139);

    std::vector<double> pageToRows, bareParse, firstPage, lastPage;
    int rows = 0;
    bool complete = true;
    {
        // The inner block ends this object, and the widgets and SDKs with it, before the figures
        // are printed.
        const bench::QuietConsole quiet;
        PosterWallSdk::Services services;
        const QString origin = device.baseUrl();
        services.origin = [origin] { return origin; };
        auto wall = std::make_shared<PosterWallSdk>(services);
        PosterMobileCloudSdk cloud(PosterMobileCloudSdk::Services {wall, nullptr, [](const QUrl&) { return true; }});
        for (int round = 0; round < rounds && complete; ++round) {
            // Each round has a fresh state and list, so its first page starts from no rows. The
            // state is declared first and therefore outlives the list that was given it.
            BaiduState state(QStringLiteral("m-big"));
            PosterMobileCloudListWidget list(state, cloud);
            list.resize(900, 600);
            list.show();
            // The events that showing the window brings are handled here, before the timer, so
            // they are not charged to the first page.
            QCoreApplication::processEvents();
            for (int page = 0; page * pageSize < folderCount && complete; ++page) {
                QElapsedTimer timer;
                timer.start();
                // The first page comes by refresh() and the later ones by loadMore(); each is
                // waited for below before the next is asked for.
                if (page == 0) {
                    list.refresh();
                } else {
                    list.loadMore();
                }
                const int wanted = std::min(folderCount, (page + 1) * pageSize);
                // Both conditions are needed: a list that has stopped loading may have failed or
                // brought too few rows. Such a page runs into waitFor's limit of 60 seconds and
                // ends both loops.
                complete = waitFor([&list, wanted] { return !list.isLoading() && list.list()->count() == wanted; });
                // repaint() draws at once instead of leaving the frame to the event loop, so the
                // painting falls inside the measured time.
                list.repaint();
                const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                // A page that timed out is recorded too, which is why the message at the end calls
                // the figures partial.
                pageToRows.push_back(ms);
                if (page == 0) {
                    firstPage.push_back(ms);
                }
                if (wanted == folderCount) {
                    lastPage.push_back(ms);
                }

                // The page's answer is rebuilt as text before the timer restarts, so the bare
                // measure holds the parsing and the making of records, without the building.
                const std::string text = Json {{"status", true}, {"msg", ""}, {"data", pageOf(page, pageSize)}}.dump();
                timer.restart();
                const Json parsed = Json::parse(text);
                const QList<SdkPanListData> records = SdkPanListData::getFileList(parsed.at("data").at("list"));
                bareParse.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
                // The record count is checked as well, so a parse that yields too few records
                // cannot pass as a fast one.
                complete = complete && records.size() == wanted - page * pageSize;
            }
            rows = list.list()->count();
        }
    }

    std::printf("139 cloud folder browser, one folder of %d sub-folders in pages of %d, %d rounds, 900x600 offscreen "
                "(min / median / max)\n",
        folderCount, pageSize, rounds);
    bench::printSpread("a page to its rows drawn (every page)", pageToRows, "ms");
    bench::printSpread("  the same page's answer parsed bare into records", bareParse, "ms");
    // The ratio divides one median by the other; it is not the median of each page's own ratio. A
    // zero median prints 0.0 instead of dividing.
    const double bareMedian = bench::spreadOf(bareParse).median;
    std::printf("  %-58s %7.1f x\n", "page / bare parse (median)",
        bareMedian > 0 ? bench::spreadOf(pageToRows).median / bareMedian : 0.0);
    bench::printSpread("the first page to its rows drawn", firstPage, "ms");
    // The row range in this label is fixed text that fits 5,000 folders in pages of 100; it has to
    // change with either constant.
    bench::printSpread("the last page (rows 4,901-5,000) to its rows drawn", lastPage, "ms");
    std::printf("  %-58s %7d\n", "rows listed at the end", rows);
    if (!complete) {
        std::fprintf(stderr, "a page did not come in time; the figures are partial\n");
    }
    return complete ? 0 : 1;
}
