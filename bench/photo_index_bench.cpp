// The compact photo index of a 200,000-item collection read the way NasDcim::getAlbumSlimAll
// reads it, against simdjson's on-demand parse of the same answer in the same process: min /
// median / max of the ratios over the rounds.
//
//   bench_photo_index_bench [rounds] [only]
//
// With a second argument only getAlbumSlimAll's reading runs, `rounds` times: for a profiler.
//
// Each round times, in turn: (s) simdjson on-demand over the whole answer, every text of the
// path and time columns taken unescaped and every other element as its token; (b) the answer's
// bytes read as the shared client and the facade read them, the envelope and the records in one
// reading; and, for comparison, (t) the answer parsed into a tree and expanded from it.
#include "bench/support/ratio_spread.h"
#include "nas_sdk/api/library/photo_index_answer.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/json_depth.h"

#include <simdjson.h>

#include <QByteArray>
#include <QString>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr int itemCount = 200000;

// Front-codes `value` against `previous` as the device does: the shared prefix counted in
// UTF-16 code units (never ending inside a surrogate pair), then the rest.
std::string frontCode(const QString& previous, const QString& value)
{
    qsizetype shared = 0;
    const qsizetype limit = std::min(previous.size(), value.size());
    while (shared < limit && previous[shared] == value[shared]) {
        ++shared;
    }
    if (shared > 0 && value[shared - 1].isHighSurrogate()) {
        --shared;
    }
    if (shared == 0) {
        return value.toStdString();
    }
    return std::to_string(shared) + '|' + value.mid(shared).toStdString();
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// The answer of the photo index for `count` items taken over about three years, most in the
// camera folder, some in albums with names outside ASCII.
std::string slimIndexAnswer(int count)
{
    Json paths = Json::array();
    Json times = Json::array();
    Json types = Json::array();
    Json livps = Json::array();
    Json durations = Json::array();
    Json sizes = Json::array();
    QString previousPath;
    QString previousTime;
    long long second = 0;
    for (int i = 0; i < count; ++i) {
        second += 37 + (i * 7919) % 900; // a few shots an hour
        const int dayIndex = static_cast<int>(second / 86400);
        const int year = 2021 + dayIndex / 336;
        const int month = 1 + (dayIndex / 28) % 12;
        const int day = 1 + dayIndex % 28;
        const int secondOfDay = static_cast<int>(second % 86400);
        const QString date = QString::number(year) + QLatin1Char('-') + twoDigits(month) + QLatin1Char('-') + twoDigits(day);
        const QString clock = twoDigits(secondOfDay / 3600) + QLatin1Char(':') + twoDigits(secondOfDay / 60 % 60)
                              + QLatin1Char(':') + twoDigits(secondOfDay % 60);
        const bool video = i % 11 == 0;
        const QString folder = i % 50 < 40 ? QStringLiteral("/home/U1000/Photos/DCIM/Camera/")
                                           : QStringLiteral("/home/U1000/相册/旅行 😀 ") + QString::number(year) + QLatin1Char('/');
        const QString name = (video ? QStringLiteral("VID_") : QStringLiteral("IMG_")) + QString(date).remove(QLatin1Char('-'))
                             + QLatin1Char('_') + QString(clock).remove(QLatin1Char(':'))
                             + (video ? QStringLiteral(".mp4") : QStringLiteral(".jpg"));
        const QString path = folder + name;
        const QString time = date + QLatin1Char(' ') + clock;
        paths.push_back(frontCode(previousPath, path));
        times.push_back(frontCode(previousTime, time));
        types.push_back(video ? "VIDEO" : "PIC");
        livps.push_back(!video && i % 7 == 0);
        durations.push_back(video ? 5 + i % 300 : 0);
        sizes.push_back(video ? 20000000 + (i * 104729) % 90000000 : 1500000 + (i * 7919) % 4000000);
        previousPath = path;
        previousTime = time;
    }
    Json data = Json::object();
    data["absolute_pathL"] = std::move(paths);
    data["create_timeL"] = std::move(times);
    data["file_typeL"] = std::move(types);
    data["has_livpL"] = std::move(livps);
    data["durationL"] = std::move(durations);
    data["file_size"] = std::move(sizes);
    const Json answer{{"status", true}, {"msg", ""}, {"data", std::move(data)}};
    return answer.dump();
}

using Response = SdkResponse<QList<SdkPhotoRemote>>;

// (b): the reading of getAlbumSlimAll.
Response bytesRoad(const QByteArray& bytes)
{
    return PhotoIndexAnswer::readBytes(QByteArrayLiteral("application/json"), bytes).response;
}

// (t): a tree, expanded.
Response treeRoad(const QByteArray& bytes)
{
    return PhotoIndexAnswer::read(JsonDepth::parse(bytes)).response;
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
        for (auto column : member.value().get_object()) {
            const std::string_view name = column.unescaped_key();
            const bool texts = name == "absolute_pathL" || name == "create_timeL";
            for (auto element : column.value().get_array()) {
                if (texts) {
                    sum += static_cast<long long>(std::string_view(element.get_string()).size());
                } else {
                    sum += static_cast<long long>(element.raw_json_token().value().size());
                }
            }
        }
    }
    return sum;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 9;
    const std::string text = slimIndexAnswer(itemCount);
    const QByteArray bytes = QByteArray::fromStdString(text);
    const simdjson::padded_string padded(text);
    simdjson::ondemand::parser parser;
    malloc_trim(0);
    if (argc > 2) {
        long long sum = 0;
        for (int round = 0; round < rounds; ++round) {
            sum += bytesRoad(bytes).data.size();
        }
        std::printf("(checksum %lld)\n", sum);
        return 0;
    }

    {
        // The readings agree before they are timed.
        const Response viaBytes = bytesRoad(bytes);
        const Response viaTree = treeRoad(bytes);
        bool same = viaBytes.status && viaBytes.data.size() == itemCount && viaTree.data.size() == itemCount
                    && viaBytes.data.back().createtime().isValid();
        for (qsizetype i = 0; same && i < viaTree.data.size(); i += 997) {
            same = viaBytes.data[i].json() == viaTree.data[i].json();
        }
        if (!same) {
            std::fprintf(stderr, "the readings differ\n");
            return 1;
        }
    }
    long long checksum = onDemand(padded, parser); // warm

    std::vector<double> onDemandMs;
    std::vector<double> bytesRatio;
    std::vector<double> treeRatio;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        checksum += onDemand(padded, parser);
        const double anchor = msSince(start);
        onDemandMs.push_back(anchor);
        {
            start = Clock::now();
            const Response response = bytesRoad(bytes);
            bytesRatio.push_back(msSince(start) / anchor);
            checksum += response.data.size();
        }
        {
            start = Clock::now();
            const Response response = treeRoad(bytes);
            treeRatio.push_back(msSince(start) / anchor);
            checksum += response.data.size();
        }
    }
    std::printf("photo index: %d items, %.1f MB of JSON, %d rounds, min / median / max\n", itemCount,
                static_cast<double>(bytes.size()) / 1e6, rounds);
    bench::printSpread("(s) simdjson on-demand, every element", onDemandMs, "ms");
    std::printf("time against (s) (records kept; their freeing not timed):\n");
    bench::printSpread("(b) getAlbumSlimAll's reading of the bytes", bytesRatio, "x (aim <= 3)");
    bench::printSpread("(t) tree, then expanded, for comparison", treeRatio, "x");
    std::printf("(checksum %lld)\n", checksum);
    return 0;
}
