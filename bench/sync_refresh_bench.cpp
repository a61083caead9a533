// The cost of one refresh of the sync page: the five answers of the sync service (connections,
// events, transfer totals, summaries, the folder list) for many folders with many peers, turned
// into the table's rows, set against the bare parse of the same five bodies; then the same
// answers once more, which must change no row.
//
//   bench_sync_refresh_bench [folders] [peers] [repetitions]
#include "app/pages/sync/sync_merge.h"
#include "app/pages/sync/sync_row_model.h"
#include "app/pages/sync/sync_row_view.h"
#include "bench/support/best_time.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The answers are kept as text because parsing them is part of both the bare figure and the
// refresh.
struct Bodies {
    std::string connections;
    std::string events;
    std::string progress;
    std::string summary;
    std::string folders;
};

// Builds matching answers: the same folder and device ids recur across the bodies, so that the
// merges find their partners. Peer 0 stands for this device and has no connection entry; 20 peers
// therefore give 19 connections, of which the even-numbered 9 are connected.
Bodies answersOf(int folders, int peers)
{
    Json connections = Json::object();
    for (int peer = 1; peer < peers; ++peer) {
        connections["DEVICE-" + std::to_string(peer)] = Json {{"at", "2024-01-01T00:00:04Z"}, {"inBytesTotal", 1000 * peer},
            {"outBytesTotal", 2000 * peer}, {"connected", peer % 2 == 0}, {"paused", false}, {"type", "tcp-client"},
            {"crypto", "TLS1.3-TLS_AES_128_GCM_SHA256"}, {"clientVersion", "v2.16.0"}, {"address", "127.0.0.1:22330"}};
    }
    Json events = Json::array();
    Json progress = Json::object();
    Json summary = Json::object();
    Json list = Json::array();
    for (int folder = 0; folder < folders; ++folder) {
        const std::string id = "folder-" + std::to_string(folder);
        // Scan events stop at 30, one each for folders 0 to 29, however many folders there are;
        // later folders have no event to merge.
        if (events.size() < 30) {
            events.push_back(Json {{"id", folder}, {"type", "FolderScanProgress"},
                {"data", {{"folder", id}, {"current", folder}, {"total", 1000}}}});
        }
        progress[id] = Json {{"sending", folder % 3}, {"totalOutgoing", 1'000'000 * folder},
            {"totalIncoming", 500'000 * folder}, {"at", "2024-01-01T00:00:04Z"}};
        // The states go round in fours: folder 0 is syncing, 1 scanning, 2 and 3 idle. Every fifth
        // folder has pull errors, and needBytes equals the gap between globalBytes and localBytes.
        summary[id] = Json {{"state", folder % 4 == 0 ? "syncing" : folder % 4 == 1 ? "scanning" : "idle"},
            {"globalBytes", 1'000'000'000}, {"localBytes", 1'000'000'000 - folder}, {"inSyncBytes", 900'000'000},
            {"needBytes", folder}, {"pullErrors", folder % 5 == 0 ? 2 : 0}, {"globalFiles", 42}, {"localFiles", 42},
            {"globalDirectories", 3}, {"localDirectories", 3}, {"needFiles", 0}, {"error", ""}, {"watchError", ""},
            {"stateChanged", "2024-01-01T00:00:00Z"}};
        // The other peers are listed here as not connected, while the connections answer marks the
        // even ones connected, so the two sources differ for mergePeers().
        Json folderPeers = Json::array();
        folderPeers.push_back(Json {{"deviceID", "SELF"}, {"name", "this"}, {"connected", true}});
        for (int peer = 1; peer < peers; ++peer) {
            folderPeers.push_back(Json {{"deviceID", "DEVICE-" + std::to_string(peer)}, {"name", "Device " + std::to_string(peer)},
                {"connected", false}});
        }
        list.push_back(Json {{"id", id}, {"path", "/mnt/disk" + std::to_string(folder % 2) + "/U1000/Folder " + std::to_string(folder)},
            {"paused", folder % 7 == 0}, {"readOnlySecret", "RO"}, {"readWriteSecret", "RW"}, {"peers", std::move(folderPeers)}});
    }
    // Only the connections are wrapped in an outer object; the events and folders are arrays, and
    // the progress and summary are objects keyed by folder id.
    return {Json {{"connections", std::move(connections)}}.dump(), events.dump(), progress.dump(), summary.dump(),
        list.dump()};
}

// The parse alone.
std::size_t parseOnly(const Bodies& bodies)
{
    // The sum of top-level sizes gives the parse a result to hand back: 1 + 30 + 3 * 500 = 1,531
    // for 500 folders.
    std::size_t size = 0;
    for (const std::string* body : {&bodies.connections, &bodies.events, &bodies.progress, &bodies.summary, &bodies.folders}) {
        size += Json::parse(*body).size();
    }
    return size;
}

// What a refresh does with the answers: parse, records, merge, views, the model's keyed update.
struct Refresh {
    // The rates and the model outlive a run, so a second run() on the same object meets the state
    // the first one left, while a new object starts empty.
    SyncMerge::FolderRates rates;
    SyncRowModel model;

    // Turns the first four answers into lookups, then walks the folder list once and joins each
    // row to them. Returns the model's count of changed rows.
    int run(const Bodies& bodies)
    {
        const SdkVerySyncSystemConnectionsData connectionAnswer(Json::parse(bodies.connections));
        const auto connections = SyncMerge::connectionsById(connectionAnswer);
        const auto scans = SyncMerge::scanEvents(SdkVerySyncEventItemData::getEventList(Json::parse(bodies.events)));
        const auto progress = SyncMerge::progressById(SdkVerySyncProgressParentData(Json::parse(bodies.progress)).list);
        const auto summaries = SyncMerge::summariesById(SdkVerySyncSummaryData(Json::parse(bodies.summary)).list);
        QList<SdkVerySyncListItem> rows =
            SyncMerge::keyedRows(SdkVerySyncListItem::getVerySyncList(Json::parse(bodies.folders)));
        std::vector<SyncRowView> views;
        views.reserve(static_cast<std::size_t>(rows.size()));
        const auto& texts = nas_file_manager::t();
        for (SdkVerySyncListItem& row : rows) {
            SyncMerge::mergeSummary(row, summaries);
            SyncMerge::mergeScan(row, scans);
            const auto entry = progress.constFind(row.id());
            // A folder without a progress entry passes a null pointer. The last argument is the
            // same 0 in every run, so a repeated refresh differs in none of its inputs.
            SyncMerge::mergeRates(row, entry != progress.constEnd() ? &*entry : nullptr, rates, 0);
            SyncMerge::mergePeers(row, connections);
            // The view is taken after the four merges, so that it is made from the completed row.
            // "U1000" is also the user folder in the generated paths.
            views.push_back(SyncRowView::of(row, QStringLiteral("U1000"), texts));
        }
        model.setRows(std::move(views));
        return model.lastUpdate().changed;
    }
};

} // namespace

using bench::bestMs;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Text that is not a number becomes 0 here: no folders gives empty lists, and no repetitions
    // makes bestMs() report 0.0.
    const int folders = argc > 1 ? std::atoi(argv[1]) : 500;
    const int peers = argc > 2 ? std::atoi(argv[2]) : 20;
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 5;
    const Bodies bodies = answersOf(folders, peers);
    const std::size_t bytes = bodies.connections.size() + bodies.events.size() + bodies.progress.size()
        + bodies.summary.size() + bodies.folders.size();

    // The volatile result keeps the compiler from dropping the parse as unused work.
    const double parse = bestMs(repetitions, [&] { volatile std::size_t size = parseOnly(bodies); (void)size; });
    // A new Refresh each time keeps every repetition a first refresh; making and destroying it
    // falls inside the measured time.
    const double refresh = bestMs(repetitions, [&] {
        Refresh fresh;
        volatile int changed = fresh.run(bodies);
        (void)changed;
    });
    // One untimed run fills the model, so that each timed run below meets rows that are already
    // there.
    Refresh steady;
    steady.run(bodies);
    int changedAgain = 0;
    // Keeps the count of the last repetition, which is printed to be read against the expected 0;
    // with no repetitions it stays at its initial 0.
    const double again = bestMs(repetitions, [&] { changedAgain = steady.run(bodies); });

    std::printf("%d folders of %d peers, five answers of %zu bytes together\n", folders, peers, bytes);
    std::printf("  bare parse of the five answers      %8.2f ms\n", parse);
    std::printf("  answers to rows (first refresh)     %8.2f ms\n", refresh);
    std::printf("  the same answers again              %8.2f ms, rows changed: %d\n", again, changedAgain);
    return 0;
}
