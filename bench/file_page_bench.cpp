// The file page's folder view with real widgets offscreen, each figure beside a bare baseline,
// min / median / max over a few rounds:
//
// 1. A page answer (the view's page of 30) arriving with about 100 and about 10,000 entries
//    loaded, from its bytes to its rows painted, against nlohmann's parse of the same bytes alone.
// 2. With 10,000 entries loaded, a sort change (name <-> time) to the next painted frame, against
//    std::sort of the names with the kit's order.
// 3. Scrolling a page at a time, one painted frame each, list and grid, against a plain
//    QListView of the same 10,000 names.
// 4. The heap held per loaded entry against the bytes per entry of the answer.
// 5. A grid of 500 pictures of the fake device (in this process, on 127.0.0.1) shown, then shown
//    again by a loader made afresh (a new sign-in): picture requests and time until every
//    wanted tile is in memory.
//
//   bench_file_page_bench [rounds]
#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file/file_explorer.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/usb_model.h"
#include "bench/support/event_wait.h"
#include "bench/support/quiet_console.h"
#include "nas_core/shell/file_sort_util.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/fake_device/fake_device.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// Declared by hand, since no header included here has it; heapInUse calls it in an
// AddressSanitizer build, where the C library's own counters do not describe the heap.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Figures of one measurement, times or request counts alike. They stay at zero when there was no
// sample, so a row of zeros in the table means nothing was measured.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

// Takes its own copy because sorting reorders it; main passes vectors it still holds. With an even
// count the median is the upper of the two middle values, not their mean: of 6 samples it is the
// one at index 3, of 5 the one at index 2.
Spread spreadOf(std::vector<double> values)
{
    // front() and back() on an empty vector are undefined, and scrollFrames can end with no
    // samples at all.
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return Spread {values.front(), values.at(values.size() / 2), values.back()};
}

// Times work once per round, in milliseconds. Whatever the callback does is counted, so input that
// should stay out of a figure must be made before the call. State the callback changes carries
// over to the next round: with nextPage each round starts from a longer list than the one before.
template <class Work>
Spread timed(int rounds, Work work)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work(round);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return spreadOf(std::move(times));
}

// The column widths match those of the heading main prints, so change them together. Request
// counts go through here too, with an empty unit.
void printRow(const char* label, Spread spread, const char* unit = "ms")
{
    std::printf("  %-58s %9.3f %9.3f %9.3f %s\n", label, spread.min, spread.median, spread.max, unit);
}

// Bytes now allocated in the process, for taking differences between two moments. A single reading
// says little, as it counts everything else alive as well.
long long heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes()); // malloc's own figures are ASan's
#else
    // uordblks covers blocks inside malloc's arenas and hblkhd those it mapped separately. Large
    // blocks, such as a big list's storage, land in the second, so leaving it out would understate
    // the growth.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// Returns whether the condition came true in time. Main gathers the results in allCame, so a
// timeout marks the run as partial instead of stopping it.
bool waitFor(const std::function<bool()>& condition, int milliseconds = 30'000)
{
    return bench::waitForEvents(condition, milliseconds);
}

// A device answer of entries first .. first + count - 1 of the folder /big, as the device sends it.
QByteArray answerOf(int first, int count)
{
    // Latin and Chinese stems alternate, so a sort by name has to deal with both scripts.
    const char* stems[] = {"IMG_", "照片", "report-", "Clip"};
    Json data = Json::array();
    // The number scatters names so they do not arrive in sorted order. 7919 shares no factor with
    // 100000, so indexes below 100,000 get distinct numbers. Index 1 gives 照片7919.jpg and index 3
    // gives Clip23757.mp4. The product is an int, so an index must not exceed 271,181.
    for (int index = first; index < first + count; ++index) {
        const std::string name = std::string(stems[index % 4]) + std::to_string((index * 7919) % 100000)
            + (index % 3 == 0 ? ".mp4" : ".jpg");
        data.push_back(Json {{"absolute_path", "/big/" + name}, {"absolute_path_parent", "/big"}, {"file_name", name},
            {"is_file", true}, {"file_size", 1000 + index}, {"create_time", "2024-01-01 00:00:00"},
            {"modify_time", "2024-01-02 00:00:00"}});
    }
    const Json answer {{"code", 200}, {"status", true}, {"msg", "ok"}, {"data", data}};
    return QByteArray::fromStdString(answer.dump());
}

// The listing state's fetch over a folder of `total` entries: each page's answer made as bytes,
// then parsed as the request layer would.
QCoro::Task<SdkResponse<QList<SdkFileItem>>> answerFrom(int total, qint64 size, qint64 page)
{
    SdkResponse<QList<SdkFileItem>> response;
    response.status = true;
    // Pages count from 0: with size 30, page 3 starts at entry 90 and holds 90 to 119. The clamp
    // shortens the last page and turns a page past the end into a successful answer with an empty
    // list.
    const int first = static_cast<int>(page * size);
    const QByteArray bytes = answerOf(first, std::clamp(total - first, 0, static_cast<int>(size)));
    // Making the bytes, parsing them and building the items all happen inside the fetch, so the
    // nextPage figures include the three.
    const Json answer = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    for (const Json& entry : answer.at("data")) {
        response.data.append(SdkFileItem(entry));
    }
    // Nothing above is awaited, so the answer is complete without a wait on network or timer.
    co_return response;
}

// The window owns the explorer as its Qt parent, so the raw pointer is valid just as long as the
// window. Assigning an empty Stage destroys both.
struct Stage {
    std::unique_ptr<QWidget> window;
    FileExplorer* explorer = nullptr;
};

// Puts one FileExplorer in a shown window of fixed size, so that figures of different runs paint
// the same area. The sdk is handed over by address and must outlive the returned stage. The /big
// showings pass answerFrom as the fetch and no image loader; the /pics showing passes an empty
// fetch and a real loader.
Stage showFolder(FileSdk& sdk, const QString& path, FileState::Fetch fetch, std::shared_ptr<ImageLoader> images)
{
    Stage stage;
    stage.window = std::make_unique<QWidget>();
    stage.window->resize(1200, 800);
    auto* column = new QVBoxLayout(stage.window.get());
    FileExplorer::Context context;
    context.sdk = &sdk;
    context.images = std::move(images);
    context.listing.sdk = &sdk;
    context.listing.fetch = std::move(fetch);
    // Default switches and a toast that does nothing keep the listing free of outside settings and
    // pop-ups.
    context.listing.switches = [] { return FileEntryRules::Switches {}; };
    context.listing.toast = [](const QString&, std::chrono::milliseconds) {};
    stage.explorer = new FileExplorer(path, false, std::move(context), stage.window.get());
    column->addWidget(stage.explorer);
    stage.window->show();
    return stage;
}

// Shows /big (a folder far larger than `loaded`) and loads pages until `loaded` entries are in.
bool showLoaded(FileSdk& sdk, int loaded, Stage& stage)
{
    // The folder claims a million entries so that it never runs out: each further page is a full
    // one. The new window is built before the assignment drops the one stage held, so for a moment
    // both exist.
    stage = showFolder(
        sdk, QStringLiteral("/big"), [](QString, qint64 size, qint64 page) { return answerFrom(1'000'000, size, page); },
        nullptr);
    // Gives the first page time to arrive before more are asked for. On a timeout the stage is
    // still filled in, with whatever the explorer reached by then.
    if (!waitFor([&] { return stage.explorer->face() == 2 && stage.explorer->model()->rowCount() > 0; })) {
        return false;
    }
    // Loads whole pages, so the count ends at the first multiple of the page size that reaches the
    // target: with pages of 30, asking for 90 stops at 90, for 9,990 at 9,990, and for 10,000 at
    // 10,020. The loop depends on rows growing with every loadMore, which the endless folder
    // provides.
    while (stage.explorer->model()->rowCount() < loaded) {
        QCoro::waitFor(stage.explorer->state().loadMore());
    }
    // Settles pending work and paints once, so the first timed round after this does not pay for
    // the loading that came before it.
    QCoreApplication::processEvents();
    stage.explorer->view()->viewport()->repaint();
    return true;
}

// One more page arriving, to its rows painted.
void nextPage(Stage& stage)
{
    // waitFor runs the load to its end, processEvents delivers what it queued, and repaint()
    // paints at once, where update() would merely schedule it. Without the last two steps the
    // timing would stop before the rows were on the surface.
    QCoro::waitFor(stage.explorer->state().loadMore());
    QCoreApplication::processEvents();
    stage.explorer->view()->viewport()->repaint();
}

// Frames of scrolling a page at a time, each painted, from the top to the end or `frames`.
Spread scrollFrames(QAbstractItemView* view, int frames)
{
    QScrollBar* bar = view->verticalScrollBar();
    waitFor([bar] { return bar->maximum() > 0; }, 5'000); // views lay their items out later
    // The start at the top is painted outside the timing, so the first sample is a scroll step
    // like the others.
    bar->setValue(0);
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    std::vector<double> times;
    // Ends early at the bottom, so a short view yields fewer samples than frames. If the scroll
    // range is still zero after the wait, no step is taken and the result is all zeros.
    for (int frame = 0; frame < frames && bar->value() < bar->maximum(); ++frame) {
        QElapsedTimer timer;
        timer.start();
        // At least one unit per step, so a page step of zero cannot leave the bar where it is.
        // setValue stops at the maximum, which can make the last step shorter.
        bar->setValue(bar->value() + std::max(1, bar->pageStep()));
        QCoreApplication::processEvents();
        view->viewport()->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return spreadOf(std::move(times));
}

// A plain coloured JPEG, so the pictures are cheap to make yet are really decoded. Index 1 gives
// the colour (37, 11, 160); the colours repeat after 256 indexes, so pictures 0 and 256 look the
// same and differ by name alone.
QByteArray jpegOf(int index)
{
    QImage image(QSize(320, 240), QImage::Format_RGB32);
    image.fill(QColor((index * 37) % 256, (index * 11) % 256, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// Counts over everything the device has recorded since it started. Callers take a reading before
// and after and use the difference.
std::size_t thumbnailRequests(const FakeDevice& device)
{
    std::size_t count = 0;
    for (const RecordedRequest& request : device.requests()) {
        // rfind with position 0 can match nowhere but at the start, which makes it a prefix test
        // without searching the rest of the path.
        count += request.path.rfind("/orvanas/fs/thumbnail", 0) == 0 ? 1 : 0;
    }
    return count;
}

} // namespace

// Writes the pictures, starts the device over them, installs the session and address the requests
// use, then takes every figure in one block and prints the table after it. Returns 1 if the setup
// fails or if some view or picture was late.
int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    // Fewer than five rounds are raised to five: "2" gives 5, "8" gives 8, and text that is not a
    // number reads as 0 and also gives 5.
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 5;
    constexpr int bigFolder = 10'000;
    constexpr int pictures = 500;

    QTemporaryDir work;
    const QString served = work.filePath(QStringLiteral("served"));
    if (!work.isValid() || !QDir().mkpath(served + QStringLiteral("/pics"))) {
        std::fprintf(stderr, "cannot make the folders\n");
        return 1;
    }
    // Names are padded to three digits, p000.jpg to p499.jpg, so their text order is their number
    // order. They are written before the device starts serving the folder.
    for (int index = 0; index < pictures; ++index) {
        QFile file(served + QStringLiteral("/pics/p%1.jpg").arg(index, 3, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpegOf(index)) < 0) {
            std::fprintf(stderr, "cannot write the pictures\n");
            return 1;
        }
    }
    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    FakeDeviceOptions options;
    options.rootPath = served;
    FakeDevice device(options);
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    // Session id, serial and user name are copied from the device's own options, so that the
    // requests carry the values it was set up with. The address is asked for after start() has
    // succeeded.
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));

    FileSdk::Services services;
    services.usbModel = std::make_shared<UsbModel>();
    FileSdk sdk(services);

    constexpr int pageSize = FileExplorerController::pageSize;
    // Made once, outside the timing, so the bare parse is measured on ready bytes.
    const QByteArray page = answerOf(bigFolder, pageSize);
    // The figures are declared outside the block below so that they outlive the console guard in
    // it; nothing is printed until that guard has gone.
    Spread smallRows, pageParse, bigRows, sortFrame, sortNames, listFrames, gridFrames, plainFrames;
    long long heapPerEntry = 0;
    long long answerBytes = 0;
    std::size_t parsed = 0;
    int loadedRows = 0;
    qsizetype sortedNames = 0;
    bool allCame = true;
    Spread firstShow, againShow;
    std::vector<double> firstRequests, againRequests, firstTimes, againTimes;
    int firstTiles = 0;
    int againTiles = 0;
    {
        const bench::QuietConsole quiet;
        Stage stage;
        sdk.listMode.set(true);
        // The sizes are added up and printed at the end, which keeps each parse's result in use: 5
        // rounds of 30 entries give 150.
        pageParse = timed(rounds, [&](int) { parsed += Json::parse(page.constData(), page.constData() + page.size()).at("data").size(); });
        // The call stands left of && on purpose: the other way round, one earlier failure would
        // skip the loading and leave the steps after it without a view. The same order is used at
        // every wait below.
        allCame = showLoaded(sdk, 90, stage) && allCame;
        smallRows = timed(rounds, [&](int) { nextPage(stage); });
        // Starts ten short of 10,000, so the timed pages arrive around that size: the first takes
        // the list from 9,990 to 10,020, and five rounds end at 10,140.
        allCame = showLoaded(sdk, bigFolder - 10, stage) && allCame;
        bigRows = timed(rounds, [&](int) { nextPage(stage); });

        // Sort changes over the 10,000 loaded, each to its painted frame.
        sortFrame = timed(rounds, [&](int) {
            // Flips between the two orders so that every round is a real change; setting the same
            // order again would measure nothing. The samples therefore mix both directions.
            sdk.orderItem.set(sdk.orderItem.value() == OrderItem::name ? OrderItem::createTime : OrderItem::name);
            QCoreApplication::processEvents();
            stage.explorer->view()->viewport()->repaint();
        });
        loadedRows = stage.explorer->model()->rowCount();
        QStringList names;
        for (const SdkFileItem& item : stage.explorer->state().items) {
            names.append(item.fileName());
        }
        sortNames = timed(rounds, [&](int) {
            // Every round copies and reverses the same list, so no round starts from the result of
            // the last. That copy is part of the figure.
            QStringList shuffled = names;
            std::reverse(shuffled.begin(), shuffled.end());
            std::sort(shuffled.begin(), shuffled.end(), FileSortUtil::lessThan);
            sortedNames = shuffled.size();
        });

        // Scrolling, list then grid, then the plain view.
        sdk.listMode.set(true);
        // Lets the switch of layout take effect before the view is asked for and scrolled.
        QCoreApplication::processEvents();
        listFrames = scrollFrames(stage.explorer->view(), 60 * rounds);
        sdk.listMode.set(false);
        QCoreApplication::processEvents();
        gridFrames = scrollFrames(stage.explorer->view(), 60 * rounds);
        sdk.listMode.set(true);
        {
            // The baseline shows the same names as text alone. Uniform item sizes let QListView
            // measure one row instead of all of them, so it is a fast view to be compared with.
            QListView plain;
            plain.resize(1200, 760);
            QStringListModel model(names);
            plain.setModel(&model);
            plain.setUniformItemSizes(true);
            plain.show();
            QCoreApplication::processEvents();
            plainFrames = scrollFrames(&plain, 60 * rounds);
        }

        // Memory: the heap's growth while a view of the 10,000 comes, beside the answers' bytes.
        stage = Stage {};
        QCoreApplication::processEvents();
        malloc_trim(0);
        const long long before = heapInUse();
        allCame = showLoaded(sdk, bigFolder, stage) && allCame;
        const long long after = heapInUse();
        const int held = stage.explorer->model()->rowCount();
        // The growth covers the whole view, window and widgets included, spread over the rows
        // held. With no rows the figure is 0 rather than a division by zero.
        heapPerEntry = held > 0 ? (after - before) / held : 0;
        // Makes the same pages again just to add up their sizes. The count includes each answer's
        // envelope, and min() shortens the last page when the rows are not a multiple of the page
        // size.
        for (int first = 0; first < held; first += pageSize) {
            answerBytes += answerOf(first, std::min(pageSize, held - first)).size();
        }
        answerBytes = held > 0 ? answerBytes / held : 0;
        stage = Stage {};

        // 500 pictures in a grid: a first showing with an empty disk cache each round, then a
        // showing by a fresh loader over the same disk cache.
        sdk.listMode.set(false);
        for (int round = 0; round < rounds; ++round) {
            // A new folder per round, shared by its two showings: the first finds it empty, the
            // second finds what the first stored.
            QTemporaryDir disk;
            const auto makeLoader = [&] {
                ImageLoader::Services loading;
                loading.account = [&] { return ImageAccount {device.options().serial, QStringLiteral("U1000")}; };
                loading.diskRoot = disk.path();
                return std::make_shared<ImageLoader>(std::move(loading));
            };
            // Showing 0 fills the disk cache and showing 1 reads it. Loader and window are local
            // to the pass, so nothing held in the first loader's memory reaches the second.
            for (int showing = 0; showing < 2; ++showing) {
                auto loader = makeLoader();
                // Reading the count here leaves the requests of earlier showings out of this one's
                // figure.
                const std::size_t asked = thumbnailRequests(device);
                QElapsedTimer timer;
                timer.start();
                Stage grid = showFolder(sdk, QStringLiteral("/pics"), {}, loader);
                allCame = waitFor([&] { return grid.explorer->face() == 2; }) && allCame;
                QCoreApplication::processEvents();
                grid.explorer->view()->viewport()->repaint();
                // Being idle is not enough, as a loader that has not been asked for anything yet
                // may be idle too; some picture must have been decoded, found on disk or failed.
                // Failures count so that they end the wait, but they are left out of the tile
                // totals.
                allCame = waitFor([&] {
                    const ImageLoader::Figures& done = loader->figures();
                    return loader->isIdle() && done.decoded + done.diskHits + done.fetchesFailed > 0;
                }) && allCame;
                grid.explorer->view()->viewport()->repaint();
                const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                const auto requests = static_cast<double>(thumbnailRequests(device) - asked);
                (showing == 0 ? firstRequests : againRequests).push_back(requests);
                (showing == 0 ? firstTimes : againTimes).push_back(ms);
                (showing == 0 ? firstTiles : againTiles) = loader->figures().decoded + loader->figures().diskHits;
            }
        }
        // The times are gathered over the rounds, while the tile counts are overwritten and so
        // describe the last round alone.
        firstShow = spreadOf(firstTimes);
        againShow = spreadOf(againTimes);
    }

    std::printf("file page, offscreen, %d rounds: %9s %9s %9s\n", rounds, "min", "median", "max");
    std::printf("  a page answer is %d entries, %lld bytes\n", pageSize, static_cast<long long>(page.size()));
    printRow("page answer with ~100 loaded, to its painted rows", smallRows);
    printRow("page answer with ~10,000 loaded, to its painted rows", bigRows);
    printRow("the page answer, bare JSON parse", pageParse);
    printRow("sort change over 10,000 to the next painted frame", sortFrame);
    printRow("std::sort of the 10,000 names (FileSortUtil)", sortNames);
    printRow("scroll a page, list, one painted frame", listFrames);
    printRow("scroll a page, grid, one painted frame", gridFrames);
    printRow("scroll a page, plain QListView of the names", plainFrames);
    std::printf("  memory: %lld bytes held per loaded entry, %lld bytes per entry in the answers\n", heapPerEntry,
        answerBytes);
    // Request counts use the same min, median and max as times; a median of 0 after a new sign-in
    // means the disk cache answered for every picture.
    const Spread firstAsked = spreadOf(firstRequests);
    const Spread againAsked = spreadOf(againRequests);
    std::printf("  %d-picture grid, tiles had on the last round: %d first, %d after a new sign-in:\n", pictures,
        firstTiles, againTiles);
    printRow("  first showing, time to every wanted tile", firstShow);
    printRow("  first showing, picture requests", firstAsked, "");
    printRow("  after a new sign-in, time to every wanted tile", againShow);
    printRow("  after a new sign-in, picture requests (0 wanted)", againAsked, "");
    std::printf("  (entries parsed by the bare parse: %zu; rows loaded %d, names sorted %lld)\n", parsed, loadedRows,
        static_cast<long long>(sortedNames));
    // The table is printed even so, but the exit code tells a script not to rely on it.
    if (!allCame) {
        std::printf("  some views or pictures did not come in time; figures above are partial\n");
        return 1;
    }
    return 0;
}
