// The media library's full list with a wall of 5,000 films, real widgets offscreen, its films
// handed over from memory (no device) and its posters ten pictures decoded beforehand:
//
// 1. The first page (48 films): its details parsed bare, against parsed, taken into the page
//    loader and drawn as tiles in one frame.
// 2. Scrolling the whole wall a page at a time, one painted frame each, against a plain
//    QListView in icon mode with the same pictures as its icons, cells as large.
// 3. The bytes a tile keeps (its record's JSON text) beside the bytes of the picture it draws.
// 4. With the fake device in this process (127.0.0.1; built with the tests): a visit of the
//    "All" list of its 5,000-film library, scrolled five screens down with the posters the loader
//    fetches, then a second visit after a new sign-in (a loader made afresh over the same disk
//    cache): picture requests, the disk hit rate and the time to every shown poster, each visit.
//
//   bench_poster_list_bench [rounds]
#include "app/pages/poster/all/film_grid_view.h"
#include "app/pages/poster/all/film_page_loader.h"
#include "bench/support/event_wait.h"
#include "bench/support/loopback_settings.h"
#include "bench/support/ratio_spread.h"
#include "bench/support/run_home.h"
#ifdef NAS_BENCH_FAKE_DEVICE
#include "app/image_loader/image_loader.h"
#include "bench/support/quiet_console.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/media_library_endpoints.h"

#include <QDir>
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr int wallFilms = 5'000;
constexpr int firstPage = 48;
// Both the film grid and the plain QListView get this size, so their scroll frames cover the same
// area.
constexpr QSize viewSize {1400, 900};

// A film follows from its index alone, so every run has the same wall. Index 13 gives file_id
// 1013, ftype 10 with six episodes (13 % 10 is 3), no "4K" tag, and a vote of 8.1 (13 * 37 = 481,
// whose last two digits are 81).
Json filmOf(int index)
{
    return Json {{"file_id", 1000 + index}, {"ftype", index % 10 == 3 ? 10 : 2}, {"total_episode", index % 10 == 3 ? 6 : 0},
        {"title", "Harbour Lantern " + std::to_string(index + 1)}, {"name", "Film." + std::to_string(index) + ".mkv"},
        {"absolute_path", "/Movies/Film." + std::to_string(index) + ".mkv"}, {"ultra_tag", index % 5 == 0 ? "4K" : ""},
        {"overview", "A story told in ninety minutes."}, {"vote_average", (index * 37 % 100) / 10.0},
        {"poster", Json::array({{{"file", "/.moviewall/poster/" + std::to_string(1000 + index) + ".jpg"}, {"oriUrl", ""}}})},
        {"backdrop", Json::array()}, {"tags", Json::array({{{"name", "Drama"}, {"tagType", 1}}})}};
}

std::string answerText(int from, int count)
{
    Json list = Json::array();
    for (int index = from; index < from + count; ++index) {
        list.push_back(filmOf(index));
    }
    return list.dump();
}

// The ten pictures start 36 degrees of hue apart, from 0 to 324, and each fades to a hue 60
// degrees on; for the last, 384 wraps to 24. QPixmap needs the application object, so this can be
// called only after it is made.
std::vector<QPixmap> pictures(QSize size)
{
    std::vector<QPixmap> made;
    for (int i = 0; i < 10; ++i) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor::fromHsv(i * 36, 180, 200));
        gradient.setColorAt(1, QColor::fromHsv((i * 36 + 60) % 360, 200, 60));
        painter.fillRect(image.rect(), gradient);
        // The painter is ended before the image is turned into a pixmap, so that all drawing is
        // finished and the image is no longer in use.
        painter.end();
        made.push_back(QPixmap::fromImage(image));
    }
    return made;
}

// Returns one time per page step, over all rounds. The same routine drives both views, so their
// frames are measured alike. A view with nothing to scroll gives an empty result, which main
// treats as a wall that did not load.
std::vector<double> scrollThrough(QAbstractItemView* view, int rounds)
{
    std::vector<double> frames;
    QScrollBar* bar = view->verticalScrollBar();
    for (int round = 0; round < rounds; ++round) {
        // Each round goes back to the top and paints once untimed, so the jump back is not counted
        // as a frame.
        bar->setValue(0);
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        while (bar->value() < bar->maximum()) {
            QElapsedTimer timer;
            timer.start();
            // The scroll bar clamps the value to its maximum, so the last step may be shorter and
            // the loop ends there; max(1, ...) keeps it moving should the page step be 0.
            bar->setValue(bar->value() + std::max(1, bar->pageStep()));
            QCoreApplication::processEvents();
            view->viewport()->repaint();
            frames.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    return frames;
}

// tcount is the total the caller names and listed is the number of films in the text: 48 against
// 5,000 for the first page, equal for the whole wall. Text that is not valid JSON makes the parse
// throw.
FilmPage pageOf(const std::string& text, qint64 total)
{
    FilmPage page;
    page.ok = true;
    page.tcount = total;
    page.films = SdkFilmsDetailList::getFilmsDetailList(Json::parse(text));
    page.listed = page.films.size();
    return page;
}

#ifdef NAS_BENCH_FAKE_DEVICE

bool waitFor(const std::function<bool()>& condition, int milliseconds = 60'000)
{
    return bench::waitForEvents(condition, milliseconds);
}

struct Visit {
    int pictureRequests = 0;
    double hitRate = 0; // disk hits per picture the loader had to find, in percent
    // Runs from before the loader and grid are made to the end of the last wait, so it includes
    // their set-up and the list's own requests.
    double postersMs = 0;
    bool complete = true;
};

bool isPicture(const RecordedRequest& request)
{
    // rfind with position 0 can match only at the start, so this is a plain prefix test.
    return request.path.rfind("/orvanas/fs/", 0) == 0;
}

// The "All" list from the device, five screens scrolled, each screen's posters waited for.
Visit visit(FakeDevice& device, const QString& disk)
{
    constexpr int screens = 5;
    Visit made;
    ImageLoader::Services loading;
    const QString serial = device.options().serial;
    const QString uname = device.options().uname;
    loading.account = [serial, uname] { return ImageAccount {serial, uname}; };
    // The disk folder is what two visits share: the loader object is new in each, so pictures held
    // by the earlier one cannot help the later.
    loading.diskRoot = disk;
    const auto images = std::make_shared<ImageLoader>(std::move(loading));
    // The device's record is emptied first, so the requests counted below belong to this visit
    // alone.
    device.clearRequests();
    QElapsedTimer timer;
    timer.start();
    FilmPageLoader loader;
    loader.setRequest(FilmListRequest::ofKind(1));
    FilmGridView grid(loader, 0.75);
    grid.usePosterLoader(images);
    grid.resize(viewSize);
    grid.show();
    // The returned value is kept in a variable so that it lives until the visit ends.
    auto firstPageLoad = loader.refresh();
    // Not loading is also true of a loader that has not begun, hence the second condition that a
    // page has been loaded.
    made.complete = waitFor([&loader] { return loader.pagesLoaded() > 0 && !loader.isLoading(); });
    QScrollBar* bar = grid.verticalScrollBar();
    for (int screen = 0; screen < screens && made.complete; ++screen) {
        // Scrolling can bring in both list pages and posters, so each step waits for both to come
        // to rest before it paints and moves on.
        made.complete = waitFor([&images, &loader] { return images->isIdle() && !loader.isLoading(); });
        grid.viewport()->repaint();
        bar->setValue(bar->value() + bar->pageStep());
        // One turn of the event loop lets the grid answer the scroll before the next check for
        // idleness.
        QCoreApplication::processEvents();
    }
    // Waits for the posters of the screen the fifth step brought up. The wait stands left of the
    // &&, so it runs even when an earlier one has failed.
    made.complete = waitFor([&images, &loader] { return images->isIdle() && !loader.isLoading(); }) && made.complete;
    made.postersMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const auto requests = device.requests();
    made.pictureRequests = static_cast<int>(std::count_if(requests.begin(), requests.end(), isPicture));
    const ImageLoader::Figures& figures = images->figures();
    const int asked = figures.diskHits + figures.fetchesStarted;
    // Pictures found on disk against those found there or fetched: 30 hits and 10 fetches make 75
    // percent. A visit that needed neither gives 0 and no division by zero.
    made.hitRate = asked == 0 ? 0.0 : 100.0 * figures.diskHits / asked;
    return made;
}

// The fourth measure; false when a visit did not end in time.
bool secondVisitAfterSignIn(int rounds)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make the work folder\n");
        return false;
    }
    FakeDeviceOptions options;
    options.rootPath = work.filePath(QStringLiteral("served"));
    QDir().mkpath(options.rootPath);
    FakeDevice device(options);
    QElapsedTimer painting;
    painting.start();
    // The library is built before the device starts, and its cost is timed apart, so it is in
    // neither visit's figures.
    MediaLibraryEndpoints library(device, wallFilms);
    const double paintedMs = static_cast<double>(painting.nsecsElapsed()) / 1e6;
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return false;
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));

    std::vector<double> firstRequests, againRequests, firstHits, againHits, firstMs, againMs;
    bool complete = true;
    {
        const bench::QuietConsole quiet;
        for (int round = 0; round < rounds; ++round) {
            // Each round has a cache folder of its own, so the first visit meets an empty disk and
            // the second finds just what the first left there.
            const QString disk = work.filePath(QStringLiteral("cache%1").arg(round));
            const Visit first = visit(device, disk);
            const Visit again = visit(device, disk);
            // A visit that timed out marks the whole run as incomplete, but its figures are still
            // kept and the rounds go on.
            complete = complete && first.complete && again.complete;
            firstRequests.push_back(first.pictureRequests);
            againRequests.push_back(again.pictureRequests);
            firstHits.push_back(first.hitRate);
            againHits.push_back(again.hitRate);
            firstMs.push_back(first.postersMs);
            againMs.push_back(again.postersMs);
        }
    }
    std::printf("Second visit after a new sign-in: the fake device's %d films (pictures painted in %.0f ms), five "
                "screens of \"All\", %d rounds\n",
        wallFilms, paintedMs, rounds);
    bench::printSpread("picture requests, first visit", firstRequests, "");
    bench::printSpread("picture requests, visit after a new sign-in", againRequests, "");
    bench::printSpread("disk hit rate, first visit", firstHits, "%");
    bench::printSpread("disk hit rate, visit after a new sign-in", againHits, "%");
    bench::printSpread("to every shown poster, first visit", firstMs, "ms");
    bench::printSpread("to every shown poster, after a new sign-in", againMs, "ms");
    if (!complete) {
        std::fprintf(stderr, "a visit did not end in time; its figures are partial\n");
    }
    return complete;
}

#endif

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Declared before the application and put to use before it is built, so the run's home folder
    // is in place for all of the application's life and removed after it.
    const QTemporaryDir home;
    if (!bench::useRunHome(home)) {
        std::fprintf(stderr, "cannot make the run's home folder\n");
        return 1;
    }
    QApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    // 1. The first page.
    const std::string first = answerText(0, firstPage);
    std::vector<double> bare;
    std::vector<double> drawn;
    // One page is a short measure, so it is taken five times a round: 15 samples at the default
    // three rounds.
    for (int round = 0; round < rounds * 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        const FilmPage parsed = pageOf(first, wallFilms);
        bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);

        // Loader and grid are new for each sample, and the grid is shown and its events handled
        // before the timer restarts; making the widget is therefore not in the figure.
        FilmPageLoader loader;
        FilmGridView grid(loader, 0.75);
        grid.usePosterLoader(nullptr);
        grid.resize(viewSize);
        grid.show();
        QCoreApplication::processEvents();
        timer.restart();
        // The text is parsed again inside the timed part, so this figure contains the bare one,
        // and the gap between them is the taking in and drawing.
        loader.takeFirstPage(FilmListRequest::ofKind(1), pageOf(first, wallFilms));
        grid.viewport()->repaint();
        drawn.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    // 2. The whole wall, scrolled.
    FilmPageLoader loader;
    // The whole wall goes in as one page whose listed count equals its total, 5,000 each, so
    // scrolling has no further page to ask for.
    FilmPage wall = pageOf(answerText(0, wallFilms), wallFilms);
    loader.takeFirstPage(FilmListRequest::ofKind(1), wall);
    FilmGridView grid(loader, 0.75);
    grid.usePosterLoader(nullptr);
    grid.resize(viewSize);
    grid.show();
    QCoreApplication::processEvents();
    // Read after the grid has been sized and shown. The pictures are made 10 pixels smaller than a
    // tile each way, and the plain view uses the same size for its icons.
    const QSize tile = grid.tileSize() - QSize(10, 10);
    const std::vector<QPixmap> posters = pictures(tile);
    // The last digit of the file id picks the picture. The source refers to the vector without
    // copying it, so the vector must stay in place while the grid paints.
    grid.setPosterSource([&posters](const SdkFilmsDetailList& film, QSize, qreal) {
        return posters[static_cast<std::size_t>(film.file_id() % 10)];
    });
    const std::vector<double> ours = scrollThrough(&grid, rounds);

    QStandardItemModel plainModel;
    for (int index = 0; index < wallFilms; ++index) {
        // Repeats the grid's choice: ids start at 1000, so index 4321 has id 5321 and picture 1 in
        // both views. The model takes ownership of the item in appendRow.
        auto* item = new QStandardItem(QIcon(posters[static_cast<std::size_t>((1000 + index) % 10)]),
            QStringLiteral("Harbour Lantern %1").arg(index + 1));
        plainModel.appendRow(item);
    }
    QListView plain;
    plain.setViewMode(QListView::IconMode);
    // With uniform sizes QListView need not measure each item, which keeps the view compared
    // against a quick one.
    plain.setUniformItemSizes(true);
    plain.setResizeMode(QListView::Adjust);
    plain.setIconSize(tile);
    // The cells are as large as the grid's tiles, so a screen of either view holds tiles of the
    // same size.
    plain.setGridSize(grid.tileSize());
    plain.setModel(&plainModel);
    plain.resize(viewSize);
    plain.show();
    QCoreApplication::processEvents();
    const std::vector<double> anchor = scrollThrough(&plain, rounds);

    // 3. Bytes per tile.
    const qint64 recordBytes = static_cast<qint64>(filmOf(4321).dump().size());
    // Four bytes a pixel for a 32-bit picture; a tile of 150 by 225 would take 135,000. Widening
    // the first factor makes the whole product 64-bit.
    const qint64 pictureBytes = static_cast<qint64>(tile.width()) * tile.height() * 4;

    std::printf("Media library full list, %d films, %dx%d offscreen, tiles %dx%d\n", wallFilms, viewSize.width(),
        viewSize.height(), grid.tileSize().width(), grid.tileSize().height());
    bench::printSpread("first page: details parsed bare", bare, "ms");
    bench::printSpread("first page: parsed, taken in and drawn", drawn, "ms");
    bench::printSpread("scroll frame: film grid", ours, "ms");
    bench::printSpread("scroll frame: plain QListView, same icons", anchor, "ms");
    const double plainMedian = bench::spreadOf(anchor).median;
    std::printf("  %-58s %7.2f x\n", "film grid frame / plain frame (median)",
        plainMedian > 0 ? bench::spreadOf(ours).median / plainMedian : 0.0);
    std::printf("  %-58s %7lld B\n", "a tile's record (JSON text)", static_cast<long long>(recordBytes));
    std::printf("  %-58s %7lld B\n", "the decoded picture it draws", static_cast<long long>(pictureBytes));
    // Empty frame lists mean that a view had nothing to scroll, so they fail the run just as a
    // wrong row count does.
    bool complete = grid.rowCount() == wallFilms && !ours.empty() && !anchor.empty();
    if (!complete) {
        std::fprintf(stderr, "the wall did not load whole\n");
    }
#ifdef NAS_BENCH_FAKE_DEVICE
    // The call stands first, so the visits are measured even when the wall has already failed.
    complete = secondVisitAfterSignIn(rounds) && complete;
#endif
    return complete ? 0 : 1;
}
