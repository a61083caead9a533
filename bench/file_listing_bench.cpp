// A 100,000-entry folder listing read through the file records, against the bare JSON parse
// of the same answer: time and peak memory of each phase, printed as a small table.
//
//   bench_file_listing_bench [entries] [repetitions] [parse|records]
//
// With "parse" or "records" only phase (a) or (b) runs, repeatedly, printing the time of each
// run: for a profiler, or for figures free of the other phase's effect on the heap.
//
// Times are the best and the median of the repetitions. Peak memory is the rise of the
// resident set over its level at the phase's start (VmHWM after resetting it through
// /proc/self/clear_refs; ru_maxrss, which cannot be reset, where that is refused), measured on
// one extra run.
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// A folder answer {status, msg, data: {total, list}} of `count` entries shaped as the device
// lists a photo folder.
std::string folderListing(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(100000 + i) + (i % 7 == 0 ? ".mp4" : ".jpg");
        const std::string folder = "/Photos/2024/" + std::to_string(1 + i % 12);
        list.push_back(Json{
            {"absolute_path", folder + "/" + name},
            {"file_name", name},
            {"file_ext_name", i % 7 == 0 ? "mp4" : "jpg"},
            {"file_size", 1048576 + 37 * i},
            {"file_type", i % 7 == 0 ? "VIDEO" : "PIC"},
            {"is_file", i % 50 != 0},
            {"has_livp", i % 3 == 0},
            {"uname", "U1000"},
            {"create_time", "2024-03-01 10:12:33"},
            {"modify_time", "2024-03-02 08:00:01"},
            {"width", 4032},
            {"height", 3024},
        });
    }
    const Json answer{{"status", true}, {"msg", ""}, {"data", {{"total", count}, {"list", std::move(list)}}}};
    return answer.dump();
}

// Resident-set figures of this process, in bytes.
long long statusField(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atoll(line.c_str() + prefix.size()) * 1024;
        }
    }
    return -1;
}

bool resetPeak()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.close();
    return static_cast<bool>(clearRefs);
}

long long maxRss()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

struct Figures {
    double bestSeconds = 0;
    double medianSeconds = 0;
    long long peakRiseBytes = 0;
};

using Phase = std::function<long long()>;

// The rise of the resident set over its level before one run of `phase`.
long long peakRise(const Phase& phase, long long& checksum)
{
    malloc_trim(0);
    const bool peakReset = resetPeak();
    const long long before = peakReset ? statusField("VmRSS") : maxRss();
    checksum += phase();
    const long long after = peakReset ? statusField("VmHWM") : maxRss();
    return after - before;
}

// Times every phase `repetitions` times, the phases taking turns so that a passing load on
// the machine falls on all of them alike; then measures each one's memory on one more run.
std::vector<Figures> measure(const std::vector<Phase>& phases, int repetitions, long long& checksum)
{
    std::vector<std::vector<double>> seconds(phases.size());
    for (int i = 0; i < repetitions; ++i) {
        for (std::size_t p = 0; p < phases.size(); ++p) {
            const auto start = Clock::now();
            checksum += phases[p]();
            seconds[p].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    std::vector<Figures> figures;
    for (std::size_t p = 0; p < phases.size(); ++p) {
        std::sort(seconds[p].begin(), seconds[p].end());
        figures.push_back({seconds[p].front(), seconds[p][seconds[p].size() / 2], peakRise(phases[p], checksum)});
    }
    return figures;
}

double mb(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

using Listing = SdkResponse<SdkTotalList<SdkFileItem>>;

long long readEntries(const QList<SdkFileItem>& items)
{
    long long sum = 0;
    for (const SdkFileItem& item : items) {
        sum += item.fileName().size() + item.fileSize();
    }
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string text = folderListing(entries);
    long long checksum = 0;

    // (a) the bare parse.
    const Phase bareParse = [&text] { return static_cast<long long>(Json::parse(text).size()); };
    // (b) parse, envelope and paged list, then every entry's name and size, as a folder page does.
    const Phase recordsRead = [&text] {
        const Listing listing = Listing::fromJson(Json::parse(text), SdkMappers::totalList<SdkFileItem>);
        return readEntries(listing.data.list());
    };
    // For comparison: entries built by moving each element out of the parsed answer into a
    // record of its own, instead of sharing the page's maps.
    const Phase movedRead = [&text] {
        Json answer = Json::parse(text);
        QList<SdkFileItem> movedItems;
        for (Json& element : answer["data"]["list"]) {
            if (element.is_object()) {
                movedItems.append(SdkFileItem(std::move(element)));
            }
        }
        return readEntries(movedItems);
    };
    if (argc > 3) {
        const std::string only = argv[3];
        const Phase& phase = only == "parse" ? bareParse : recordsRead;
        for (int i = 0; i < repetitions; ++i) {
            const auto start = Clock::now();
            checksum += phase();
            std::printf("%s run %d: %.1f ms\n", only == "parse" ? "(a)" : "(b)", i + 1,
                        std::chrono::duration<double>(Clock::now() - start).count() * 1000.0);
        }
        std::printf("(checksum %lld)\n", checksum);
        return 0;
    }

    const std::vector<Figures> results = measure({bareParse, recordsRead, movedRead}, repetitions, checksum);
    const Figures& bare = results[0];
    const Figures& records = results[1];
    const Figures& moved = results[2];

    // Where (b) spends its time beyond the parse, each step on input prepared outside the clock.
    const Json parsed = Json::parse(text);
    const Listing listing = Listing::fromJson(parsed, SdkMappers::totalList<SdkFileItem>);
    const QList<SdkFileItem> items = listing.data.list();
    const std::vector<Figures> steps = measure(
        {
            [&parsed] { return Listing::fromJson(parsed, SdkMappers::totalList<SdkFileItem>).data.total(); },
            [&listing] { return static_cast<long long>(listing.data.list().size()); },
            [&items] { return readEntries(items); },
        },
        repetitions, checksum);

    const double jsonMb = mb(static_cast<long long>(text.size()));
    std::printf("folder listing: %d entries, %.1f MB of JSON, best and median of %d runs\n\n", entries, jsonMb, repetitions);
    std::printf("%-52s %8s %10s %9s %8s\n", "phase", "best ms", "median ms", "peak MB", "x JSON");
    const auto row = [jsonMb](const char* name, const Figures& figures) {
        std::printf("%-52s %8.1f %10.1f %9.1f %8.2f\n", name, figures.bestSeconds * 1000.0,
                    figures.medianSeconds * 1000.0, mb(figures.peakRiseBytes), mb(figures.peakRiseBytes) / jsonMb);
    };
    row("(a) ordered_json::parse", bare);
    row("(b) parse + fromJson + list() + fileName/fileSize", records);
    std::printf("\nrecords on top of the bare parse: %+.1f %% time (best), %+.1f %% (median) (aim <= +30 %%); "
                "peak %.2f x JSON (aim < 3)\n\n",
                (records.bestSeconds / bare.bestSeconds - 1.0) * 100.0,
                (records.medianSeconds / bare.medianSeconds - 1.0) * 100.0, mb(records.peakRiseBytes) / jsonMb);
    std::printf("steps of (b) beyond the parse:\n");
    row("  fromJson of a kept answer (copies its data)", steps[0]);
    row("  list(): entries share the page's maps", steps[1]);
    row("  fileName() + fileSize() of every entry", steps[2]);
    std::printf("\nfor comparison:\n");
    row("  parse + entries moved out of the answer + reads", moved);
    std::printf("\n(checksum %lld)\n", checksum);
    return 0;
}
