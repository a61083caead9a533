// The cost of the response log line of a big answer on the worker that received it: the
// masked, cut log form of a 100,000-entry folder listing, against the JSON parse of the same
// answer.
//
//   bench_response_log_bench [entries] [repetitions]
#include "nas_sdk/network/log_form.h"
#include "bench/support/best_time.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

Json folderListing(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(100000 + i) + ".jpg";
        list.push_back(Json {{"absolute_path", "/Photos/2024/" + name}, {"file_name", name}, {"file_size", 1048576 + i},
            {"is_file", true}, {"uname", "U1000"}, {"modify_time", "2024-03-02 08:00:01"}});
    }
    return Json {{"status", true}, {"msg", ""}, {"data", {{"total", count}, {"list", std::move(list)}}}};
}

} // namespace

using bench::bestMs;

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    const Json answer = folderListing(entries);
    const std::string text = answer.dump();

    const double parse = bestMs(repetitions, [&] { volatile auto size = Json::parse(text).size(); (void)size; });
    const double log = bestMs(repetitions, [&] { volatile auto size = LogForm::body(answer).size(); (void)size; });
    std::printf("answer of %d entries, %zu bytes\n", entries, text.size());
    std::printf("  JSON parse          %8.1f ms\n", parse);
    std::printf("  response log form   %8.1f ms  (%.2f x the parse)\n", log, log / parse);
    return 0;
}
