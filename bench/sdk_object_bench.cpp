// Reading a large folder listing through the record base: parse the answer, build the paged
// list and read a few fields of every entry, as a file page does when it shows a folder.
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

class BenchFileItem : public SdkObject {
public:
    using SdkObject::SdkObject;
    SDK_STRING(fileName, "file_name")
    SDK_STRING(absolutePath, "absolute_path")
    SDK_INT(size, "size")
    SDK_INT(modifyTime, "modify_time")
    SDK_BOOL(isDir, "is_dir")
};

// A folder listing answer with `count` entries of the device's usual shape.
std::string folderListing(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(100000 + i) + ".jpg";
        list.push_back(Json{
            {"file_name", name},
            {"absolute_path", "/home/photos/2024/" + name},
            {"size", 1048576 + i},
            {"modify_time", "1700000000"},
            {"is_dir", i % 10 == 0},
            {"type", "image"},
            {"thumbnail", nullptr},
            {"owner", {{"uname", "U1000"}, {"nick", "admin"}}},
        });
    }
    const Json answer{{"status", true}, {"msg", ""}, {"data", {{"total", count}, {"list", std::move(list)}}}};
    return answer.dump();
}

// Reads the fields a list row shows; returns a sum so the reads are not optimised away.
qint64 readRows(const SdkTotalList<BenchFileItem>& page)
{
    qint64 sum = 0;
    for (const BenchFileItem& item : page.list()) {
        sum += item.fileName().size() + item.absolutePath().size() + item.size() + item.modifyTime()
               + (item.isDir() ? 1 : 0);
    }
    return sum;
}

void parseAndReadListing(benchmark::State& state)
{
    const std::string text = folderListing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto response = SdkResponse<SdkTotalList<BenchFileItem>>::fromJson(
            Json::parse(text), [](const Json& data) { return SdkTotalList<BenchFileItem>(data); });
        benchmark::DoNotOptimize(readRows(response.data));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(parseAndReadListing)->Arg(10000)->Unit(benchmark::kMillisecond);

// The reads alone, over an answer parsed once.
void readParsedListing(benchmark::State& state)
{
    const Json answer = Json::parse(folderListing(static_cast<int>(state.range(0))));
    const SdkTotalList<BenchFileItem> page(answer.at("data"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readRows(page));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readParsedListing)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
