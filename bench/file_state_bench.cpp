// The folder listing state over a 10,000-entry folder of the fake device (in this process, on
// 127.0.0.1), printed as a small table:
//
// 1. Paging the whole folder through FileState (page size 30, one load-more after another),
//    against the same pages fetched bare with NasFS::fileGet one after another: requests and
//    time. Then a reload of every page held: FileState asks for at most four at once, the bare
//    loop one at a time.
// 2. Sorting the 10,000 loaded entries again by name (FileState::reloadFinished on keys made
//    once per entry) against std::sort on the names alone, with the kit's name comparison and
//    with plain QString order.
// 3. Memory the state holds per entry (the heap's growth while it pages the folder in) against
//    the bytes per entry of the device's answers.
//
//   bench_file_state_bench [entries] [repetitions]
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_state.h"
#include "app/pages/file/usb_model.h"
#include "bench/support/best_time.h"
#include "bench/support/loopback_settings.h"
#include "bench/support/quiet_console.h"
#include "nas_core/shell/file_sort_util.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/fake_device/fake_device.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Runs a task to its end from ordinary code and hands back its value. The inner coroutine writes
// into result by reference, which holds because waitFor does not return until that coroutine is
// done. The optional spares T a default constructor.
template <class T>
T await(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([](QCoro::Task<T> running, std::optional<T>& target) -> QCoro::Task<> {
        target.emplace(co_await std::move(running));
    }(std::move(task), result));
    return std::move(*result);
}

// A task without a value needs its own overload, as there is no optional of void to fill.
void await(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

// Arena blocks plus separately mapped ones, so that large lists are counted as well. Meant for
// differences between two readings.
long long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Fills the folder with empty files and, at every 25th index, a subfolder: 10,000 entries make 400
// folders and 9,600 files. Index 3 becomes Clip23757.mp4 and index 25 the folder 照片97975. The
// numbers are distinct for up to 100,000 entries; beyond that they repeat, and past index 271,181
// the int product overflows.
bool makeFolder(const QString& root, int entries)
{
    const QString folder = root + QStringLiteral("/big");
    if (!QDir().mkpath(folder)) {
        return false;
    }
    const QStringList stems {QStringLiteral("IMG_"), QStringLiteral("照片"), QStringLiteral("report-"), QStringLiteral("Clip")};
    for (int index = 0; index < entries; ++index) {
        const QString name = stems.at(index % stems.size()) + QString::number((index * 7919) % 100000);
        if (index % 25 == 0) {
            QDir().mkdir(folder + QLatin1Char('/') + name);
            continue;
        }
        QFile file(folder + QLatin1Char('/') + name + (index % 3 == 0 ? QStringLiteral(".mp4") : QStringLiteral(".jpg")));
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
    }
    return true;
}

// The coroutines fill in requests and entries, while ms is set by main, which times whole runs
// from outside.
struct Paged {
    double ms = 0;
    int requests = 0;
    int entries = 0;
};

// The baseline for paging: one request at a time with nothing kept but the counts. The path is
// taken by value so that the coroutine has its own copy while it is suspended.
QCoro::Task<Paged> pageBare(QString path, int pageSize)
{
    Paged paged;
    for (int page = 0;; ++page) {
        auto fetching = NasFS::fileGet(path, pageSize, page);
        const auto answer = co_await std::move(fetching);
        ++paged.requests;
        paged.entries += static_cast<int>(answer.data.size());
        // A short page marks the end, so 10,000 entries take 334 requests, the last bringing 10.
        // When the total is a multiple of the page size, one more request is needed to see an
        // empty page: 9,000 entries take 301. A failed answer ends the loop too and is still
        // counted.
        if (!answer.status || answer.data.size() < pageSize) {
            break;
        }
    }
    co_return paged;
}

// The page count comes from the caller instead of a short page, so that it asks for as many pages
// as the state holds.
QCoro::Task<Paged> reloadBare(QString path, int pageSize, int pages)
{
    Paged paged;
    for (int page = 0; page < pages; ++page) {
        auto fetching = NasFS::fileGet(path, pageSize, page);
        const auto answer = co_await std::move(fetching);
        ++paged.requests;
        paged.entries += static_cast<int>(answer.data.size());
    }
    co_return paged;
}

// Pages a state in the way a scrolling user would, waiting for each page before asking for the
// next. The state is taken by reference and must outlive the task. The loop ends when the state
// itself raises noMore.
QCoro::Task<int> pageState(FileState& state)
{
    auto first = state.reload(0);
    co_await std::move(first);
    while (!state.noMore.value()) {
        auto more = state.loadMore();
        co_await std::move(more);
    }
    co_return static_cast<int>(state.items.size());
}

} // namespace

// Prepares the served folder, the settings and the fake device, measures with the console quiet,
// and prints once the measuring block has closed.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Both arguments are raised to at least 1, so "0" or text that is not a number gives a single
    // entry or repetition instead of an empty run.
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    constexpr int pageSize = 30;

    QTemporaryDir work;
    if (!work.isValid() || !makeFolder(work.filePath(QStringLiteral("served")), entries)) {
        std::fprintf(stderr, "cannot make the folder\n");
        return 1;
    }
    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    // The settings of the run, with every default address on loopback, in a folder of its own.
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    // Depends on XDG_CONFIG_HOME having been changed just above; called earlier, it would not
    // write to the run's own folder.
    bench::writeOwnLoopbackSettings();
    FakeDeviceOptions options;
    options.rootPath = work.filePath(QStringLiteral("served"));
    FakeDevice device(options);
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    // The identity is taken from the device's options, so the requests carry what the device was
    // set up with. Session, address and connectivity are installed before the first request below.
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));
    const QString path = QStringLiteral("/big");

    Paged bare;
    Paged state;
    Paged bareReload;
    Paged stateReload;
    double resortMs = 0;
    double sortNamesKitMs = 0;
    double sortNamesPlainMs = 0;
    long long heapPerEntry = 0;
    long long answerBytesPerEntry = 0;
    {
        const bench::QuietConsole quiet;
        // Warm both paths once (connections, the device's listing of the folder).
        await(pageBare(path, pageSize));

        // This run supplies the counts, and the repeated runs on the next line supply the time.
        bare = await(pageBare(path, pageSize));
        bare.ms = bench::bestMs(repetitions, [&] { await(pageBare(path, pageSize)); });

        FileSdk::Services services;
        services.usbModel = std::make_shared<UsbModel>();
        FileSdk sdk(services);
        FileState::Services listing;
        listing.sdk = &sdk;
        listing.switches = [] { return FileEntryRules::Switches {}; };
        listing.toast = [](const QString&, std::chrono::milliseconds) {};
        std::unique_ptr<FileState> kept;
        // Every repetition starts with a new, empty state. The last one is kept, because the
        // reload and sort measurements below need a state with the whole folder loaded.
        state.ms = bench::bestMs(repetitions, [&] {
            // The state does not hand back a request count, so it is read from the device as a
            // difference. The bare loops count their own calls.
            const std::size_t before = device.requestCount();
            kept = std::make_unique<FileState>(path, pageSize, listing);
            state.entries = await(pageState(*kept));
            state.requests = static_cast<int>(device.requestCount() - before);
        });

        // Both reloads cover this number of pages, 334 for 10,000 entries in pages of 30, so their
        // times stand for the same work.
        const int pages = kept->pageCount();
        bareReload = await(reloadBare(path, pageSize, pages));
        bareReload.ms = bench::bestMs(repetitions, [&] { await(reloadBare(path, pageSize, pages)); });
        stateReload.ms = bench::bestMs(repetitions, [&] {
            const std::size_t before = device.requestCount();
            await(kept->reloadAll());
            stateReload.requests = static_cast<int>(device.requestCount() - before);
        });
        stateReload.entries = static_cast<int>(kept->items.size());

        // Order and direction are set before the clock starts, so the timed calls all sort by name
        // in one direction.
        sdk.isDesc.set(false);
        sdk.orderItem.set(OrderItem::name);
        // Three times the repetitions for the sorts, nine by default; the best of them is kept.
        resortMs = bench::bestMs(repetitions * 3, [&] { kept->reloadFinished(); });
        QStringList names;
        for (const SdkFileItem& item : kept->items) {
            names.append(item.fileName());
        }
        // Starts each run from the same reversed list, so that no run gets the previous one's
        // sorted result. The copy and the reversal are in the time, here and in the plain sort
        // below.
        sortNamesKitMs = bench::bestMs(repetitions * 3, [&] {
            QStringList shuffled = names;
            std::reverse(shuffled.begin(), shuffled.end());
            std::sort(shuffled.begin(), shuffled.end(), FileSortUtil::lessThan);
        });
        // The same work with QString's own comparison, so the difference from the figure above is
        // the cost of the kit's order.
        sortNamesPlainMs = bench::bestMs(repetitions * 3, [&] {
            QStringList shuffled = names;
            std::reverse(shuffled.begin(), shuffled.end());
            std::sort(shuffled.begin(), shuffled.end());
        });

        // Memory: the heap's growth while a new state pages the folder in.
        kept.reset();
        malloc_trim(0);
        // Read after the old state is gone and free memory is given back, so that the growth
        // belongs to the new state.
        const long long before = heapInUse();
        auto measured = std::make_unique<FileState>(path, pageSize, listing);
        // The state is still alive at the second reading; were it dropped before, its memory would
        // no longer be counted.
        const int held = await(pageState(*measured));
        const long long after = heapInUse();
        // Whole bytes per entry, rounded down. If nothing was loaded, the result is 0 instead of a
        // division by zero.
        heapPerEntry = held > 0 ? (after - before) / held : 0;
        long long answerBytes = 0;
        // The answers' bytes: one listing of the whole folder in the device's layout.
        const auto whole = await(NasFS::fileGet(path, entries + 10, 0));
        // Each item's JSON is written out again in compact form and measured, so the envelope
        // around the list is not part of the sum.
        for (const SdkFileItem& item : whole.data) {
            answerBytes += static_cast<long long>(item.json().dump().size()) + 1;
        }
        answerBytesPerEntry = whole.data.isEmpty() ? 0 : answerBytes / whole.data.size();
        measured->close();
    }

    // The heading's "best of" is the repetition count for paging and reloading; the sort figures
    // come from three times as many runs.
    std::printf("folder listing state, %d entries, pages of %d, best of %d\n", entries, pageSize, repetitions);
    std::printf("  %-46s %9s %9s %9s\n", "", "requests", "entries", "ms");
    std::printf("  %-46s %9d %9d %9.1f\n", "page through, bare NasFS::fileGet", bare.requests, bare.entries, bare.ms);
    std::printf("  %-46s %9d %9d %9.1f\n", "page through, FileState load-more", state.requests, state.entries, state.ms);
    std::printf("  %-46s %9d %9d %9.1f\n", "reload every page, bare one at a time", bareReload.requests, bareReload.entries,
        bareReload.ms);
    std::printf("  %-46s %9d %9d %9.1f\n", "reload every page, FileState (4 at once)", stateReload.requests,
        stateReload.entries, stateReload.ms);
    std::printf("  sort %d entries by name: FileState (keys made once) %.2f ms, std::sort of the names with "
                "FileSortUtil %.2f ms, with QString order %.2f ms\n",
        stateReload.entries, resortMs, sortNamesKitMs, sortNamesPlainMs);
    std::printf("  memory: %lld bytes held per entry, %lld bytes per entry in the device's answer\n", heapPerEntry,
        answerBytesPerEntry);
    // A running total for the whole process, warm-up and memory runs included, so it is not the
    // sum of the request column.
    std::printf("  the device listed the folder %llu times for all of the above\n",
        static_cast<unsigned long long>(device.storage().listingsMade()));
    return 0;
}
