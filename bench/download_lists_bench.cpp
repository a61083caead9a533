// The offline-download lists, side by side:
//   - an answer of 2,000 tasks of 1,000 files each: the bare JSON parse against the whole road
//     to updated rows (parse, records, the three lists, the three keyed models);
//   - a poll with nothing new: the rows the models report as changed (0) and its time;
//   - the m3u8 merge service against the fake device on loopback, time on a manual clock:
//     list requests in a minute after opening the page, and in a minute after ten tab switches
//     (one chain: 30 each).
//
//   bench_download_lists_bench [tasks] [files per task] [repetitions]
//
// Times are the best and the median of the repetitions. Nothing here asserts a time.
#include "app/pages/download/aria2_task.h"
#include "app/pages/download/download_sdk.h"
#include "app/pages/download/download_task_models.h"
#include "app/pages/download/list_tab_sessions.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/settings_store.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/counting_server_manager_client.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/fake_device/m3u8_endpoints.h"
#include "tests/support/manual_clock.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using SteadyClock = std::chrono::steady_clock;

// Both stay 0 when nothing was timed.
struct Figures {
    double bestMs = 0;
    double medianMs = 0;
};

// Sorts the run times, so the best is the first and the median sits at index size / 2. With 5 runs
// that is the third smallest. With 4 runs it is also the third, the upper of the two middle
// values, not their mean.
Figures timed(int repetitions, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = SteadyClock::now();
        // The time includes destroying whatever the closure creates, so objects that should not
        // count have to live outside it.
        run();
        times.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    if (times.empty()) {
        return {};
    }
    std::sort(times.begin(), times.end());
    return Figures {times[0], times[times.size() / 2]};
}

// The list answer as the device sends it: every third task finished, torrents with folders.
std::string listAnswer(int tasks, int files, int progressed)
{
    Json list = Json::array();
    for (int t = 0; t < tasks; ++t) {
        const std::string name = "Series " + std::to_string(t);
        Json paths = Json::array();
        for (int f = 0; f < files; ++f) {
            paths.push_back(Json {{"index", std::to_string(f + 1)}, {"path", "/data/U1000/Download/" + name + "/part" + std::to_string(f) + ".mkv"},
                {"length", "1048576"}, {"completedLength", "524288"}, {"selected", "true"}});
        }
        // Task numbers cycle through three states: 0, 3, 6 are complete, 1, 4, 7 active, 2, 5, 8
        // paused.
        const bool finished = t % 3 == 0;
        // Only unfinished tasks below `progressed` gain 4096 bytes, and their file entries stay
        // the same. With 1,000 files an active task goes from 524,288,000 to 524,292,096 bytes.
        // With `progressed` at 20, tasks 0 to 19 include 7 finished ones, so 13 differ. The LL
        // constants keep the sums in 64 bits, since 2,048 files already reach 2^31 bytes.
        const std::int64_t done = finished ? 1048576LL * files : 524288LL * files + (t < progressed ? 4096 : 0);
        list.push_back(Json {{"gid", "gid" + std::to_string(t)}, {"status", finished ? "complete" : (t % 3 == 1 ? "active" : "paused")},
            {"dir", "/data/U1000/Download"}, {"totalLength", std::to_string(1048576LL * files)}, {"completedLength", std::to_string(done)},
            {"downloadSpeed", finished ? "0" : "1048576"}, {"files", std::move(paths)},
            {"bittorrent", Json {{"mode", "multi"}, {"info", Json {{"name", name}}}}}});
    }
    const Json answer {{"status", true}, {"msg", ""},
        {"data", Json {{"total", tasks}, {"list", std::move(list)},
                     {"result", Json {{"numActive", "1"}, {"numWaiting", "1"}, {"numStoppedTotal", "1"}}}}}};
    return answer.dump();
}

// The models keep their rows between calls of `apply`, so a second call with the same bytes
// measures an update against existing rows, while a new object measures the first filling.
struct Models {
    Aria2TaskModel downloading;
    Aria2TaskModel waiting;
    Aria2TaskModel completed;

    // Takes the whole road on the calling thread and returns the changed plus the inserted rows of
    // the three models. One sum serves both uses: the first filling shows up as insertions, a
    // later poll as changes.
    int apply(const std::string& bytes)
    {
        Json parsed = Json::parse(bytes);
        const auto response = SdkResponse<SdkTotalList<SdkAria2ListItem>>::fromJson(std::move(parsed), SdkMappers::totalList<SdkAria2ListItem>);
        Aria2Lists lists = Aria2Lists::of(response.data, DownloadSdk::listLimit);
        downloading.setRows(std::move(lists.downloading));
        waiting.setRows(std::move(lists.waiting));
        completed.setRows(std::move(lists.completed));
        return downloading.lastUpdate().changed + waiting.lastUpdate().changed + completed.lastUpdate().changed
            + downloading.lastUpdate().inserted + waiting.lastUpdate().inserted + completed.lastUpdate().inserted;
    }
};

void listFigures(int tasks, int files, int repetitions)
{
    std::printf("generating %d tasks of %d files ...\n", tasks, files);
    const std::string answer = listAnswer(tasks, files, 0);
    // Integer division: 2,000 tasks give 20. Below 100 tasks it gives 0, and both answers are then
    // identical.
    const std::string progressed = listAnswer(tasks, files, tasks / 100);
    std::printf("answer: %.1f MB\n\n", static_cast<double>(answer.size()) / 1e6);

    const Figures bare = timed(repetitions, [&answer] {
        const Json parsed = Json::parse(answer);
        // Reads the result of the parse, and ends the program if the answer is not an object.
        if (!parsed.is_object()) {
            std::abort();
        }
    });
    int firstRows = 0;
    const Figures fresh = timed(repetitions, [&answer, &firstRows] {
        // Built anew in each run, so every run starts from empty models. Their destruction is part
        // of the time.
        Models models;
        firstRows = models.apply(answer);
    });
    Models kept;
    // Filled once outside the timing, so the first timed run already meets the same rows.
    kept.apply(answer);
    int unchangedRows = -1;
    const Figures same = timed(repetitions, [&answer, &kept, &unchangedRows] { unchangedRows = kept.apply(answer); });
    int progressedRows = -1;
    const Figures moved = timed(repetitions, [&kept, &progressed, &answer, &progressedRows] {
        progressedRows = kept.apply(progressed);
        // Brings the rows back so that the next repetition sees the same step forward again. The
        // time therefore covers two updates, while the row count comes from the forward one alone.
        kept.apply(answer);
    });

    // The part on the UI thread: the lists, already read, into the models.
    Json parsedOnce = Json::parse(answer);
    const auto response = SdkResponse<SdkTotalList<SdkAria2ListItem>>::fromJson(std::move(parsedOnce), SdkMappers::totalList<SdkAria2ListItem>);
    // Stays const and is never moved from, because every repetition below hands the same rows to
    // the models again.
    const Aria2Lists read = Aria2Lists::of(response.data, DownloadSdk::listLimit);
    const Figures lists = timed(repetitions, [&response] {
        const Aria2Lists again = Aria2Lists::of(response.data, DownloadSdk::listLimit);
        if (again.downloading.empty()) {
            std::abort();
        }
    });
    Models onUi;
    // The first filling happens before the timing, so the timed runs measure only an unchanged
    // poll.
    onUi.downloading.setRows(read.downloading);
    onUi.waiting.setRows(read.waiting);
    onUi.completed.setRows(read.completed);
    const Figures uiOnly = timed(repetitions, [&onUi, &read] {
        onUi.downloading.setRows(read.downloading);
        onUi.waiting.setRows(read.waiting);
        onUi.completed.setRows(read.completed);
    });

    std::printf("%-52s %10s %10s %8s\n", "aria2 list answer", "best ms", "median ms", "rows");
    std::printf("%-52s %10.1f %10.1f %8s\n", "bare JSON parse", bare.bestMs, bare.medianMs, "-");
    std::printf("%-52s %10.1f %10.1f %8d\n", "answer to rows, empty models (inserted)", fresh.bestMs, fresh.medianMs, firstRows);
    std::printf("%-52s %10.1f %10.1f %8d\n", "a tick with nothing new (rows changed)", same.bestMs, same.medianMs, unchangedRows);
    std::printf("%-52s %10.1f %10.1f %8d\n", "1 % of the tasks moved on, and back (rows changed)", moved.bestMs, moved.medianMs, progressedRows);
    std::printf("%-52s %10.1f %10.1f %8s\n", "  of which: records to the three lists (pool thread)", lists.bestMs, lists.medianMs, "-");
    // The row count is that of the last timed run, and takes in changed rows only.
    std::printf("%-52s %10.1f %10.1f %8d\n", "  of which: an unchanged poll into the models (UI)", uiOnly.bestMs, uiOnly.medianMs,
        onUi.downloading.lastUpdate().changed + onUi.waiting.lastUpdate().changed + onUi.completed.lastUpdate().changed);
    std::printf("\n");
}

// Runs the task on this thread's event loop.
void await(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

// Counts the list requests that reach the fake device while a manual clock moves through two
// minutes, one after opening and one after the tab switches. Real time passes only while requests
// are answered.
void mergeFigures()
{
    QTemporaryDir folder;
    FakeDevice device;
    M3u8Endpoints merges(device);
    merges.seedEveryStatus();
    if (!folder.isValid() || !device.start()) {
        std::printf("merge requests: the fake device cannot start\n");
        return;
    }
    ManualClock clock;
    {
        // The inner block ends the SDK and then this context before the client is removed and the
        // device stops. The clock is declared outside because both hold a pointer to it.
        WorkerContext worker(QStringLiteral("bench"), true);
        worker.setClock(&clock);
        // The settings live in the temporary folder, which goes away with the run.
        const QString settings = folder.filePath(QStringLiteral("settings.conf"));
        worker.instances().put(std::make_shared<LocalStorageState>([settings] { return SettingsStore::open(settings); }));
        SdkUserInfo user;
        // The session carries the fake device's own id, serial and user name.
        user.sessionId = device.options().sessionId;
        user.nasSN = device.options().serial;
        user.uname = device.options().uname;
        SessionSource::install(std::make_shared<FixedSessionSource>(user));
        ServerManagerClient::install(std::make_shared<CountingServerManagerClient>(QUrl(device.baseUrl())));

        DownloadSdk::Services services;
        services.clock = &clock;
        services.toast = [](const QString&, std::chrono::milliseconds) {};
        services.notice = [](const QString&, const QString&) {};
        const auto sdk = std::make_shared<DownloadSdk>(services);
        // Runs the event loop until no request is under way and the poll is pausing again. The
        // limit of 10 seconds is real time, as the manual clock stands still here. When it expires
        // the function simply returns.
        const auto settle = [&sdk] {
            QElapsedTimer waited;
            waited.start();
            while ((sdk->isM3u8Requesting() || !sdk->isM3u8Pausing()) && waited.elapsed() < 10'000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        };
        // Moves the clock 30 times by 2 seconds, settling after each step so that the chain is
        // pausing before time moves on. The device's counter is cumulative, hence the difference.
        // One chain asking every 2 seconds gives 30, and a second one beside it would give 60.
        const auto minute = [&] {
            const std::size_t before = merges.countOf("all");
            for (int i = 0; i < 30; ++i) {
                clock.advance(std::chrono::seconds(2));
                settle();
            }
            return merges.countOf("all") - before;
        };

        sdk->setM3u8Polling(true);
        // Awaited before the counting starts, so this first request is not part of the minute.
        await(sdk->getM3u8List());
        const std::size_t onOpening = minute();
        for (int i = 0; i < 10; ++i) {
            // Each session ends with its pass through the loop, before the next is made, and the
            // flag alternates between false and true.
            auto tab = std::make_unique<M3u8TabSession>(sdk, i % 2 == 1);
            await(tab->loadData());
        }
        // Lets requests started by the switches finish before the counter is read.
        settle();
        const std::size_t afterSwitches = minute();
        sdk->setM3u8Polling(false);

        std::printf("%-52s %10s\n", "m3u8 merge service, one minute", "requests");
        std::printf("%-52s %10zu\n", "after opening the page", onOpening);
        std::printf("%-52s %10zu\n", "after ten tab switches", afterSwitches);
    }
    // The installed client points at the fake device, so it is removed before the device stops.
    ServerManagerClient::install(nullptr);
    device.stop();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int files = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 5;
    // `atoi` returns 0 for text that is not a number. Raising the values to at least 1 means
    // `timed` always has a run to report.
    listFigures(std::max(tasks, 1), std::max(files, 1), std::max(repetitions, 1));
    mergeFigures();
    return 0;
}
