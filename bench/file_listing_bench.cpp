// A 100,000-entry folder listing read the way NasFS::fileGet reads it, against simdjson's
// on-demand parse of the same answer in the same process: min / median / max of the ratios of
// the rounds, in time and in peak memory against the answer's size.
//
//   bench_file_listing_bench [entries] [rounds] [only]
//
// With a third argument only fileGet's reading runs, `rounds` times: for a profiler.
//
// Each round times, in turn: (s) simdjson on-demand over every member of every entry, taking
// each entry's name and size; (f) the answer's bytes read as the shared client and fileGet read
// them, into the envelope and its records, then every entry's name and size read as a folder
// page does; and, for comparison, (t) the answer parsed into a tree, its entries moved into their
// records, and (p) the reading fileGet had before, a tree whose entries were copied. Peak memory is measured in a forked child per reading, so that each starts from the
// same heap: the rise of the resident set over its level with the answer's bytes alone.
#include "bench/support/ratio_spread.h"
#include "nas_sdk/api/fs/listing_answer.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/util/json_depth.h"

#include <simdjson.h>

#include <QByteArray>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using SteadyClock = std::chrono::steady_clock;
using Listing = SdkResponse<QList<SdkFileItem>>;

// A folder answer {status, msg, data: [entries]} of `count` entries shaped as the device lists a
// photo folder.
QByteArray folderListing(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(100000 + i) + (i % 7 == 0 ? ".mp4" : ".jpg");
        const std::string folder = "/Photos/2024/" + std::to_string(1 + i % 12);
        list.push_back(Json {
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
    const Json answer {{"status", true}, {"msg", ""}, {"data", std::move(list)}};
    return QByteArray::fromStdString(answer.dump());
}

long long readEntries(const QList<SdkFileItem>& items)
{
    long long sum = 0;
    for (const SdkFileItem& item : items) {
        sum += item.fileName().size() + item.fileSize();
    }
    return sum;
}

// (f): the reading of fileGet.
long long fileGetRoad(const QByteArray& bytes, Listing* kept)
{
    Listing listing = ListingAnswer::responseOf(bytes);
    const long long sum = readEntries(listing.data) + listing.data.size();
    if (kept != nullptr) {
        *kept = std::move(listing);
    }
    return sum;
}

// (t): a tree, its entries moved into their records, the tree freed.
long long treeRoad(const QByteArray& bytes, Listing* kept)
{
    Json tree = JsonDepth::parse(bytes);
    Listing listing = NasHttp::envelopeOf<QList<SdkFileItem>>(std::move(tree), SdkMappers::recordList<SdkFileItem>);
    const long long sum = readEntries(listing.data) + listing.data.size();
    if (kept != nullptr) {
        *kept = std::move(listing);
    }
    return sum;
}

// (p): the previous reading of fileGet, for comparison: a tree, each entry copied into its record
// through a mapper that takes the data by const reference, then the tree freed.
struct CopyingMapper {
    QList<SdkFileItem> operator()(const Json& data) const
    {
        QList<SdkFileItem> records;
        if (!data.is_array()) {
            return records;
        }
        records.reserve(static_cast<qsizetype>(data.size()));
        for (const auto& element : data) {
            if (element.is_object()) {
                records.append(SdkFileItem(element));
            }
        }
        return records;
    }
};

long long previousRoad(const QByteArray& bytes, Listing* kept)
{
    Json tree = JsonDepth::parse(bytes);
    Listing listing = NasHttp::envelopeOf<QList<SdkFileItem>>(std::move(tree), CopyingMapper {});
    const long long sum = readEntries(listing.data) + listing.data.size();
    if (kept != nullptr) {
        *kept = std::move(listing);
    }
    return sum;
}

// (s): simdjson on-demand over the whole answer.
long long onDemand(const simdjson::padded_string& padded, simdjson::ondemand::parser& parser)
{
    long long sum = 0;
    simdjson::ondemand::document document = parser.iterate(padded);
    for (auto member : document.get_object()) {
        const std::string_view key = member.unescaped_key();
        if (key != "data") {
            sum += static_cast<long long>(member.value().raw_json_token().value().size());
            continue;
        }
        for (auto element : member.value().get_array()) {
            for (auto field : element.get_object()) {
                const std::string_view name = field.unescaped_key();
                if (name == "file_name") {
                    sum += static_cast<long long>(std::string_view(field.value().get_string()).size());
                } else if (name == "file_size") {
                    sum += int64_t(field.value().get_int64());
                } else {
                    sum += static_cast<long long>(field.value().raw_json_token().value().size());
                }
            }
        }
    }
    return sum;
}

double msSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

long statusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ':', 0) == 0) {
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

// The peak rise of the resident set (kB) while `reading` runs and its result lives, in a child.
long peakRiseInChild(const std::function<void()>& reading)
{
    int channel[2];
    if (pipe(channel) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The peak starts from here: what the parent left behind is returned, then the
        // high-water mark is reset to the resident set.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long start = statusKilobytes("VmRSS");
        reading();
        const long rise = statusKilobytes("VmHWM") - start;
        const ssize_t written = write(channel[1], &rise, sizeof rise);
        _exit(written == static_cast<ssize_t>(sizeof rise) ? 0 : 1);
    }
    close(channel[1]);
    long rise = -1;
    if (read(channel[0], &rise, sizeof rise) != static_cast<ssize_t>(sizeof rise)) {
        rise = -1;
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return rise;
}

} // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(5, std::atoi(argv[2])) : 7;
    const QByteArray bytes = folderListing(entries);
    const simdjson::padded_string padded(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    simdjson::ondemand::parser parser;
    malloc_trim(0);

    long long checksum = 0;
    if (argc > 3) {
        for (int round = 0; round < rounds; ++round) {
            Listing kept;
            checksum += fileGetRoad(bytes, &kept);
        }
        std::printf("(checksum %lld)\n", checksum);
        return 0;
    }
    {
        // The readings agree before they are timed.
        const Listing viaFileGet = ListingAnswer::responseOf(bytes);
        Json tree = JsonDepth::parse(bytes);
        const Listing viaTree = NasHttp::envelopeOf<QList<SdkFileItem>>(std::move(tree), SdkMappers::recordList<SdkFileItem>);
        bool same = viaFileGet.status && viaFileGet.data.size() == entries && viaTree.data.size() == entries;
        for (qsizetype i = 0; same && i < viaTree.data.size(); i += 997) {
            same = viaFileGet.data[i].json() == viaTree.data[i].json()
                   && viaFileGet.data[i].fileName() == viaTree.data[i].fileName();
        }
        if (!same) {
            std::fprintf(stderr, "the readings differ\n");
            return 1;
        }
    }
    onDemand(padded, parser); // warm

    std::vector<double> onDemandMs;
    std::vector<double> fileGetRatio;
    std::vector<double> treeRatio;
    std::vector<double> previousRatio;
    std::vector<double> previousMemory;
    std::vector<double> fileGetMemory;
    std::vector<double> treeMemory;
    std::vector<double> onDemandMemory;
    const double answerKilobytes = static_cast<double>(bytes.size()) / 1024.0;
    for (int round = 0; round < rounds; ++round) {
        auto start = SteadyClock::now();
        checksum += onDemand(padded, parser);
        const double anchor = msSince(start);
        onDemandMs.push_back(anchor);
        {
            Listing kept;
            start = SteadyClock::now();
            checksum += fileGetRoad(bytes, &kept);
            fileGetRatio.push_back(msSince(start) / anchor);
        }
        {
            Listing kept;
            start = SteadyClock::now();
            checksum += treeRoad(bytes, &kept);
            treeRatio.push_back(msSince(start) / anchor);
        }
        {
            Listing kept;
            start = SteadyClock::now();
            checksum += previousRoad(bytes, &kept);
            previousRatio.push_back(msSince(start) / anchor);
        }
        fileGetMemory.push_back(
            static_cast<double>(peakRiseInChild([&bytes] { Listing kept; fileGetRoad(bytes, &kept); })) / answerKilobytes);
        previousMemory.push_back(
            static_cast<double>(peakRiseInChild([&bytes] { Listing kept; previousRoad(bytes, &kept); })) / answerKilobytes);
        treeMemory.push_back(
            static_cast<double>(peakRiseInChild([&bytes] { Listing kept; treeRoad(bytes, &kept); })) / answerKilobytes);
        onDemandMemory.push_back(static_cast<double>(peakRiseInChild([&bytes] {
            const simdjson::padded_string copy(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            simdjson::ondemand::parser own;
            onDemand(copy, own);
        })) / answerKilobytes);
    }

    std::printf("folder listing: %d entries, %.1f MB of JSON, %d rounds, min / median / max\n", entries,
                static_cast<double>(bytes.size()) / 1e6, rounds);
    bench::printSpread("(s) simdjson on-demand, every member", onDemandMs, "ms");
    std::printf("time against (s):\n");
    bench::printSpread("(f) fileGet's reading + name and size of every entry", fileGetRatio, "x (aim <= 3)");
    bench::printSpread("(t) tree, entries moved into records, for comparison", treeRatio, "x");
    bench::printSpread("(p) the previous reading: tree, entries copied", previousRatio, "x");
    std::printf("peak memory added, against the answer's size:\n");
    bench::printSpread("(f) fileGet's reading, records kept", fileGetMemory, "x (aim <= 3)");
    bench::printSpread("(t) tree road, records kept", treeMemory, "x");
    bench::printSpread("(p) the previous reading, records kept", previousMemory, "x");
    bench::printSpread("(s) simdjson on-demand (its padded copy included)", onDemandMemory, "x");
    std::printf("(checksum %lld)\n", checksum);
    return 0;
}
