// The media library's home with real widgets offscreen against the fake device in this process
// (127.0.0.1), 300 films, min / median / max over a few rounds:
//
// 1. Opening to all rows drawn (the loads, the rows built, one painted frame), against the same
//    answers fetched one after another with a bare QNetworkAccessManager and parsed with nlohmann.
// 2. Library requests per opening and per resize.
// 3. A second opening after a new sign-in (a loader made afresh over the same disk cache):
//    picture requests and the disk hit rate, beside the first opening's.
// 4. The heap held per tile with its picture shown, against a QLabel holding a pixmap of the same
//    size.
//
//   bench_poster_wall_bench [rounds]   (BENCH_LIST_REQUESTS=1 lists the requests of each opening on stderr)
#include "app/image_loader/image_loader.h"
#include "app/pages/poster/poster_page.h"
#include "app/pages/poster/poster_tiles.h"
#include "app/pages/poster/widget/poster_picture_view.h"
#include "app/pages/poster/widget/poster_tile_picture.h"
#include "app/pages/poster/widget/tile_grid.h"
#include "app/pages/poster/widget/web_picture_memo.h"
#include "bench/support/event_wait.h"
#include "bench/support/quiet_console.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/media_library_endpoints.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// All zeros stand for "no values", which is what spreadOf gives for an empty list.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

// Takes the list by value because it sorts it, so the caller's samples keep their round order. The
// median is the element at size / 2: the third of five, and for an even count the upper of the
// middle two, so the third of four.
Spread spreadOf(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return Spread {values.front(), values.at(values.size() / 2), values.back()};
}

void printRow(const char* label, Spread spread, const char* unit = "ms")
{
    std::printf("  %-58s %9.3f %9.3f %9.3f %s\n", label, spread.min, spread.median, spread.max, unit);
}

// Bytes now handed out by malloc. uordblks covers the blocks inside the arenas and hblkhd the
// large ones mapped on their own. Both are needed, since the pixels of one 266 x 391 picture at 4
// bytes each come to 416,024 bytes, big enough to be mapped outside an arena.
long long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Runs the event loop until the condition holds, for 30 seconds at most unless told otherwise.
// Callers fold the result into their complete flag, so a wait that fails marks the figures as
// partial instead of ending the run.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30'000)
{
    return bench::waitForEvents(condition, milliseconds);
}

// Several short passes rather than one, because handling an event often posts more, such as a
// layout request followed by a paint. Each pass returns early when nothing is pending, so an idle
// loop costs far less than the 40 ms limit of all twenty.
void settle()
{
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
}

// Any state but loading counts as settled, so a picture need not have been shown. A tree without
// picture views is settled at once, which is why open() first waits for tiles to exist.
bool picturesSettled(const QWidget& root)
{
    for (const PosterPictureView* view : root.findChildren<PosterPictureView*>()) {
        if (view->state() == PosterPictureView::State::loading) {
            return false;
        }
    }
    return true;
}

// rfind with position 0 can match only at the very start, so this is a prefix test that does not
// search the rest of the path.
bool isLibraryCall(const RecordedRequest& request)
{
    return request.path.rfind("/orvanas/moviewall/", 0) == 0;
}

bool isPicture(const RecordedRequest& request)
{
    return request.path.rfind("/orvanas/fs/", 0) == 0 || request.path.rfind("/web/", 0) == 0;
}

int countOf(const std::vector<RecordedRequest>& requests, bool (*kind)(const RecordedRequest&))
{
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), kind));
}

// Makes a new loader over the given disk folder. Two calls with the same root give two loaders
// that share only what is on disk, which is how main() plays a new sign-in. The account strings
// are copied into the callback, so it does not refer to the device later.
std::shared_ptr<ImageLoader> loaderOn(const QString& root, const FakeDevice& device)
{
    ImageLoader::Services loading;
    const QString serial = device.options().serial;
    const QString uname = device.options().uname;
    loading.account = [serial, uname] { return ImageAccount {serial, uname}; };
    loading.diskRoot = root;
    return std::make_shared<ImageLoader>(std::move(loading));
}

PosterImages imagesOf(std::shared_ptr<ImageLoader> loader, const FakeDevice& device)
{
    PosterImages images;
    images.images = std::move(loader);
    const QString uname = device.options().uname;
    images.uname = [uname] { return uname; };
    return images;
}

// What one run of open() measured. Both times come from one timer started before the page is made,
// so picturesMs includes drawnMs.
struct Opening {
    double drawnMs = 0;
    double picturesMs = 0;
    int libraryCalls = 0;
    // The sum over all three resizes, not a mean.
    int resizeCalls = 0;
    int pictureRequests = 0;
    int tiles = 0;
    ImageLoader::Figures figures;
    // The library requests in the order the device recorded them, kept whole so that replayBare
    // can send them again.
    std::vector<RecordedRequest> calls;
    bool complete = true;
};

// Builds a page, measures it until its pictures settle, then resizes it. The request record is
// cleared first, so the counts belong to this opening alone. The page is declared after the
// controller and the context, so it is destroyed before them.
Opening open(FakeDevice& device, const PosterImages& images)
{
    Opening made;
    device.clearRequests();
    QElapsedTimer timer;
    timer.start();
    PosterWallSdk::Services services;
    const QString origin = device.baseUrl();
    services.origin = [origin] { return origin; };
    auto controller = std::make_shared<PosterWallSdk>(services);
    RouteContext context;
    PosterPage page(context, controller, images);
    page.resize(1600, 1000);
    page.show();
    // The end of loading alone would not show that there is something to draw, so this also asks
    // for both lists to be filled, the wall to be the shown body and at least one tile to be
    // built.
    made.complete = waitFor([&page] {
        const PosterWallSdk& wall = page.controller();
        return !wall.isLoading.value() && !wall.recommendFilmList.isEmpty() && !wall.favoriteList.isEmpty()
            && page.bodyName() == QStringLiteral("wall")
            && !page.findChildren<FilmTile*>().isEmpty();
    });
    settle();
    // repaint() paints before it returns, so the frame falls inside drawnMs. An update() would
    // only queue it.
    page.repaint();
    made.drawnMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The wait stands left of the && so that it runs even when the first one already failed. The
    // other way round, the short circuit would skip it.
    made.complete = waitFor([&page] { return picturesSettled(page); }) && made.complete;
    made.picturesMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    made.tiles = static_cast<int>(page.findChildren<FilmTile*>().size());
    // Copied before the resizes, so the library and picture counts cover the opening only.
    const auto opened = device.requests();
    made.libraryCalls = countOf(opened, isLibraryCall);
    made.pictureRequests = countOf(opened, isPicture);
    if (qEnvironmentVariableIsSet("BENCH_LIST_REQUESTS")) {
        for (const RecordedRequest& request : opened) {
            if (isPicture(request) || isLibraryCall(request)) {
                std::fprintf(stderr, "request %s %s\n", request.path.c_str(), request.body.substr(0, 120).c_str());
            }
        }
    }
    for (const RecordedRequest& request : opened) {
        if (isLibraryCall(request)) {
            made.calls.push_back(request);
        }
    }
    // The number of requests so far serves as the index of the first one made by a resize. With 40
    // recorded here and 43 afterwards, entries 40 to 42 are examined below.
    const std::size_t before = device.requestCount();
    // A smaller, a larger and then the opening size again. Each is settled before the next, so the
    // page reacts to every size and not just to the last.
    for (const QSize size : {QSize(1000, 700), QSize(1900, 1100), QSize(1600, 1000)}) {
        page.resize(size);
        settle();
    }
    const auto resized = device.requests();
    made.resizeCalls = countOf(std::vector<RecordedRequest>(resized.begin() + static_cast<std::ptrdiff_t>(before), resized.end()),
        isLibraryCall);
    // Read after the resizes, so loader work they caused is counted here, though not in
    // pictureRequests.
    made.figures = images.images->figures();
    return made;
}

// The same calls, one after another as the page makes them, each answer parsed.
double replayBare(QNetworkAccessManager& network, const FakeDevice& device, const std::vector<RecordedRequest>& calls)
{
    QElapsedTimer timer;
    timer.start();
    for (const RecordedRequest& call : calls) {
        QNetworkRequest request(QUrl(device.baseUrl() + QString::fromStdString(call.target)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = call.method == "POST" ? network.post(request, QByteArray::fromStdString(call.body))
                                                     : network.get(request);
        // Waiting here before the next call is sent keeps the calls strictly in sequence, so the
        // result is the sum of the round trips and the parsing.
        waitFor([reply] { return reply->isFinished(); });
        // The last argument turns exceptions off: bad JSON gives a discarded value, which is
        // reported below, and the replay goes on.
        const auto parsed = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
        if (parsed.is_discarded()) {
            std::fprintf(stderr, "a bare answer did not parse\n");
        }
        reply->deleteLater();
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, because that is when Qt picks its platform plugin. A
    // value already in the environment wins, so the bench can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // At least three rounds when a number is given, five without one. atoi gives 0 for text that
    // is no number, so that also ends up as three.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
    constexpr int films = 300;

    // Removed with its contents when main() returns. The logs, the served files and the picture
    // caches all live below it.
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
    MediaLibraryEndpoints library(device, films);
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    // The user is filled from the device's own options, so the session matches what the device
    // holds and the account matches the one loaderOn() gives the picture loader.
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));

    std::vector<double> drawn, pictures, bare, firstRequests, againRequests, firstHits, againHits;
    int libraryCalls = 0;
    int resizeCalls = 0;
    int tiles = 0;
    bool complete = true;
    long long tileHeap = 0;
    long long labelHeap = 0;
    // Four full rows of the eleven-column grid below. The label grid uses the same count, so both
    // heap figures are divided alike.
    constexpr int measuredTiles = 44;
    {
        const bench::QuietConsole quiet;
        QNetworkAccessManager network;
        for (int round = 0; round < rounds; ++round) {
            // A folder of its own for each round, so the first opening starts without pictures on
            // disk. The second opening uses the same folder and finds what the first one stored.
            const QString disk = work.filePath(QStringLiteral("cache%1").arg(round));
            // The memo is static and would otherwise carry over from the round before. It is not
            // cleared between the two openings of a round.
            WebPictureMemo::clear();
            Opening first;
            {
                const PosterImages images = imagesOf(loaderOn(disk, device), device);
                first = open(device, images);
            }
            // A new sign-in: the loader is made again and finds the pictures on disk.
            Opening again;
            {
                const PosterImages images = imagesOf(loaderOn(disk, device), device);
                again = open(device, images);
            }
            complete = complete && first.complete && again.complete;
            // The drawing time is taken from the second opening, with the disk cache warm, and the
            // picture time from the first, with it cold.
            drawn.push_back(again.drawnMs);
            pictures.push_back(first.picturesMs);
            libraryCalls = first.libraryCalls;
            resizeCalls = std::max(first.resizeCalls, again.resizeCalls);
            tiles = first.tiles;
            firstRequests.push_back(first.pictureRequests);
            againRequests.push_back(again.pictureRequests);
            // The share of disk hits among disk hits and started fetches: 30 hits and 10 fetches
            // give 75. The 100.0 makes the division a floating one, and zero requests give 0
            // instead of dividing by zero.
            const auto hitRate = [](const ImageLoader::Figures& figures) {
                const int asked = figures.diskHits + figures.fetchesStarted;
                return asked == 0 ? 0.0 : 100.0 * figures.diskHits / asked;
            };
            firstHits.push_back(hitRate(first.figures));
            againHits.push_back(hitRate(again.figures));
            bare.push_back(replayBare(network, device, first.calls));
        }

        // Heap per tile: 44 wall tiles with their pictures from a warm disk, loader included.
        const QString disk = work.filePath(QStringLiteral("cache0"));
        PosterWallSdk::Services services;
        const QString origin = device.baseUrl();
        services.origin = [origin] { return origin; };
        PosterWallSdk lists(services);
        auto loading = lists.getRecentAddFileList();
        bool listed = false;
        // The task and the flag's address are passed as parameters, not captured, because
        // parameters are kept in the coroutine frame while captures would die with this temporary
        // lambda. The flag must outlive the coroutine.
        auto waiting = [](QCoro::Task<> task, bool* done) -> QCoro::Task<> {
            co_await std::move(task);
            *done = true;
        }(std::move(loading), &listed);
        waitFor([&listed] { return listed; });
        const QList<SdkFilmsDetailList> recent = lists.recentAddFilmList.values();
        malloc_trim(0);
        // Taken before the loader is made, so its memory is spread over the 44 tiles as well.
        const long long beforeTiles = heapInUse();
        {
            auto window = std::make_unique<QWidget>();
            auto* grid = new TileGrid(QSize(270, 395), 11, 5, 15, window.get());
            const PosterImages images = imagesOf(loaderOn(disk, device), device);
            // The remainder reuses films when there are fewer than 44: with 20, tile 20 shows film
            // 0 again. The check for an empty list comes before the body, so the remainder is
            // never taken by zero.
            for (int index = 0; index < measuredTiles && !recent.isEmpty(); ++index) {
                const SdkFilmsDetailList& film = recent.at(index % recent.size());
                auto* tile = new FilmTile(film.title(), film.ultraTag(), QSize(270, 395));
                tile->setPicture(PosterTilePicture::make(PosterTilePicture::Row::recent, film, images, QSize(266, 391)));
                grid->addTile(tile);
            }
            // A column takes 270 + 5 and a row 395 + 15, so the grid becomes 3025 x 1640 and has
            // room for all four rows at once.
            grid->resize(11 * 275, 4 * 410);
            window->resize(grid->size());
            window->show();
            window->repaint();
            complete = waitFor([&window] { return picturesSettled(*window); }) && complete;
            settle();
            // Measured while the window and the loader still live. Both are gone at the end of
            // this block, before the baseline for the labels is taken.
            tileHeap = (heapInUse() - beforeTiles) / measuredTiles;
        }
        malloc_trim(0);
        const long long beforeLabels = heapInUse();
        {
            auto window = std::make_unique<QWidget>();
            for (int index = 0; index < measuredTiles; ++index) {
                QImage picture(266, 391, QImage::Format_RGB32);
                // Steps the hue by 7, from 0 to 301 over the 44 labels, so each one holds a
                // picture of its own.
                picture.fill(QColor::fromHsv(index * 7 % 360, 120, 160));
                auto* label = new QLabel(window.get());
                label->setPixmap(QPixmap::fromImage(picture));
                // The same cells as the tile grid: index 13 falls in column 2 of row 1, at x 550
                // and y 410.
                label->setGeometry((index % 11) * 275, (index / 11) * 410, 270, 395);
            }
            window->resize(11 * 275, 4 * 410);
            window->show();
            window->repaint();
            settle();
            labelHeap = (heapInUse() - beforeLabels) / measuredTiles;
        }
    }

    std::printf("Media library home, %d films, %d tiles, %d rounds (min / median / max)\n", films, tiles, rounds);
    printRow("opening to all rows drawn (warm pictures)", spreadOf(drawn));
    printRow("  the same answers fetched and parsed bare", spreadOf(bare));
    printRow("first opening until every drawn picture came", spreadOf(pictures));
    std::printf("  library requests per opening: %d; per resize (3 resizes): %d\n", libraryCalls, resizeCalls);
    printRow("picture requests, first opening", spreadOf(firstRequests), "");
    printRow("picture requests, opening after a new sign-in", spreadOf(againRequests), "");
    printRow("disk hit rate, first opening", spreadOf(firstHits), "%");
    printRow("disk hit rate, opening after a new sign-in", spreadOf(againHits), "%");
    std::printf("  heap per tile with its picture (loader included): %lld bytes; QLabel with the same pixmap: %lld bytes\n",
        tileHeap, labelHeap);
    // A wait that ran out is only noted here. The figures are still printed and the exit status
    // stays 0.
    if (!complete) {
        std::printf("  some openings or pictures did not come in time; figures above are partial\n");
    }
    return 0;
}
