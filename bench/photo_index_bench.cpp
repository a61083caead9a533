// Reading the compact photo index of a large collection into SdkPhotoRemote records, in time
// and in peak memory, against parsing the same answer.
//
// Prints, for a 200,000-item index wrapped in the device's envelope: the answer's size; the
// time of the bare parse with nlohmann-json and with simdjson (DOM); the previous reading (the
// answer parsed into a tree, then one JSON object per item, kept here for comparison), the
// parsed tree read into the shared columns, and the answer's bytes read straight into them;
// the peak memory that each adds (VmHWM less VmRSS at the start) against the answer's size,
// and what the records alone keep. Every run is a forked child of a process that holds only
// the answer's text.
#include "nas_sdk/api/library/photo_index_answer.h"
#include "nas_sdk/struct/front_coded_column.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_response.h"

#include <simdjson.h>

#include <QString>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr int itemCount = 200000;
constexpr int timedRuns = 11;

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

// The previous expansion, kept for comparison: one JSON object per item, reused from item to
// item and moved into its record.
QList<SdkPhotoRemote> previousExpansion(const Json& data)
{
    QList<SdkPhotoRemote> photos;
    if (!data.is_object()) {
        return photos;
    }
    static const Json empty = Json::array();
    const auto column = [&data](std::string_view key) -> const Json& {
        const Json* found = JsonText::find(data, key);
        return found != nullptr && found->is_array() ? *found : empty;
    };
    const Json& paths = column("absolute_pathL");
    const Json& times = column("create_timeL");
    const Json& livps = column("has_livpL");
    const Json& types = column("file_typeL");
    const Json& durations = column("durationL");
    const Json& sizes = column("file_size");
    const std::size_t count = paths.size();
    for (const Json* list : {&times, &livps, &types, &durations, &sizes}) {
        if (list->size() < count) {
            throw SdkFormatError("short column");
        }
    }
    photos.reserve(static_cast<qsizetype>(count));
    FrontCodedColumn pathColumn("absolute_pathL");
    FrontCodedColumn timeColumn("create_timeL");
    for (std::size_t i = 0; i < count; ++i) {
        Json item = Json::object();
        auto& entries = item.get_ref<Json::object_t&>();
        entries.reserve(6);
        entries.emplace_back("absolute_path", pathColumn.next(paths[i]));
        entries.emplace_back("create_time", timeColumn.next(times[i]));
        entries.emplace_back("has_livp", livps[i]);
        entries.emplace_back("file_type", types[i]);
        entries.emplace_back("duration", durations[i]);
        entries.emplace_back("file_size", sizes[i]);
        photos.emplaceBack(std::move(item));
    }
    return photos;
}

// The envelope read the previous way and the present way from a parsed answer.
SdkResponse<QList<SdkPhotoRemote>> readPrevious(const Json& answer)
{
    return SdkResponse<QList<SdkPhotoRemote>>::fromJson(answer, &previousExpansion);
}
SdkResponse<QList<SdkPhotoRemote>> readTree(const Json& answer)
{
    return SdkResponse<QList<SdkPhotoRemote>>::fromJson(answer, &SdkPhotoRemote::getPhotoListFromSlimAll);
}
// The present way from the answer's bytes.
SdkResponse<QList<SdkPhotoRemote>> readBytes(const std::string& text)
{
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    return PhotoIndexAnswer::readBytes(QByteArrayLiteral("application/json"), bytes).response;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), -1 when missing.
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

// What one run measured: the time of its timed part and the peak memory it added (VmHWM at
// the end less VmRSS at the start).
struct Figures {
    double milliseconds = -1.0;
    long addedPeakKilobytes = -1;
    long keptKilobytes = -1; // resident after the run's own cleanup, where it measures that
};

// Runs `measure` in a forked child, so that every run starts from the same heap as a client
// does when the answer arrives (not from one its previous run left behind), and gives what it
// measured; default figures when the child failed.
Figures inChild(const std::function<Figures()>& measure)
{
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Figures figures = measure();
        const ssize_t written = write(channel[1], &figures, sizeof figures);
        _exit(written == static_cast<ssize_t>(sizeof figures) ? 0 : 1);
    }
    close(channel[1]);
    Figures figures;
    if (read(channel[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) {
        figures = {};
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? figures : Figures{};
}

// One run: `prepare` untimed, then `timed` on what it gave; the peak is taken with both results
// alive.
template <class Prepare, class Timed>
Figures run(const Prepare& prepare, const Timed& timed)
{
    const long start = statusKilobytes("VmRSS");
    auto prepared = prepare();
    const auto begin = Clock::now();
    auto result = timed(prepared);
    const auto end = Clock::now();
    Figures figures;
    figures.milliseconds = std::chrono::duration<double, std::milli>(end - begin).count();
    figures.addedPeakKilobytes = statusKilobytes("VmHWM") - start;
    static_cast<void>(result);
    return figures;
}

// The best time and the largest peak of `timedRuns` runs, each in a child of its own.
Figures best(const std::function<Figures()>& measure)
{
    Figures result;
    for (int i = 0; i < timedRuns; ++i) {
        const Figures figures = inChild(measure);
        if (figures.milliseconds < 0) {
            return {};
        }
        if (result.milliseconds < 0 || figures.milliseconds < result.milliseconds) {
            result.milliseconds = figures.milliseconds;
        }
        result.addedPeakKilobytes = std::max(result.addedPeakKilobytes, figures.addedPeakKilobytes);
        result.keptKilobytes = std::max(result.keptKilobytes, figures.keptKilobytes);
    }
    return result;
}

// Nothing to prepare before the timed part.
int nothing()
{
    return 0;
}

} // namespace

int main()
{
    const std::string text = slimIndexAnswer(itemCount);
    malloc_trim(0); // the generator's garbage must not be reused unseen by the children
    const double megabytes = static_cast<double>(text.size()) / 1e6;

    // Check the readings once before timing them: all three give the same records.
    const Figures checked = inChild([&text, megabytes] {
        const Json answer = Json::parse(text);
        const QList<SdkPhotoRemote> previous = readPrevious(answer).data;
        const QList<SdkPhotoRemote> tree = readTree(answer).data;
        const QList<SdkPhotoRemote> bytes = readBytes(text).data;
        bool sound = previous.size() == itemCount && tree.size() == itemCount && bytes.size() == itemCount
                     && bytes.back().createtime().isValid();
        for (qsizetype i = 0; sound && i < previous.size(); i += 997) {
            sound = previous[i].json() == tree[i].json() && previous[i].json() == bytes[i].json();
        }
        std::printf("items: %d, answer: %.2f MB, e.g. %s\n", itemCount, megabytes,
                    bytes.isEmpty() ? "" : bytes[itemCount / 2 + 39].absolutePath().toStdString().c_str());
        std::fflush(stdout);
        return sound ? Figures{0.0, 0, 0} : Figures{};
    });
    if (checked.milliseconds < 0) {
        std::fprintf(stderr, "the readings failed or differ\n");
        return 1;
    }

    const Figures parse = best([&] { return run(nothing, [&text](int) { return Json::parse(text); }); });
    const Figures simd = best([&] {
        return run([&text] { return std::make_unique<simdjson::padded_string>(text); },
                   [](const std::unique_ptr<simdjson::padded_string>& padded) {
                       auto parser = std::make_unique<simdjson::dom::parser>();
                       const simdjson::dom::element root = parser->parse(*padded);
                       static_cast<void>(root);
                       return parser;
                   });
    });
    // Each reading keeps the parsed answer alive too where it has one: the run does not time
    // its destruction.
    const auto treeRun = [&text](auto reading) {
        return [&text, reading] {
            return run(nothing, [&text, reading](int) {
                Json answer = Json::parse(text);
                auto response = reading(answer);
                return std::make_pair(std::move(answer), std::move(response));
            });
        };
    };
    const Figures previous = best(treeRun(&readPrevious));
    const Figures tree = best(treeRun(&readTree));
    const Figures bytes = best([&text] { return run(nothing, [&text](int) { return readBytes(text); }); });
    const auto keptBy = [&text](auto reading) {
        return [&text, reading] {
            const long start = statusKilobytes("VmRSS");
            const QList<SdkPhotoRemote> photos = reading(text);
            malloc_trim(0);
            Figures figures{0.0, -1, statusKilobytes("VmRSS") - start};
            static_cast<void>(photos);
            return figures;
        };
    };
    const Figures previousKept
        = best(keptBy([](const std::string& answer) { return readPrevious(Json::parse(answer)).data; }));
    const Figures bytesKept = best(keptBy([](const std::string& answer) { return readBytes(answer).data; }));

    const auto share = [megabytes](long kilobytes) { return static_cast<double>(kilobytes) / 1e3 / megabytes; };
    const auto megabytesOf = [](long kilobytes) { return static_cast<double>(kilobytes) / 1e3; };
    std::printf("time, best of %d runs, each in a fresh process:\n", timedRuns);
    std::printf("  (a) bare parse, nlohmann-json:        %8.1f ms\n", parse.milliseconds);
    std::printf("  (s) bare parse, simdjson DOM:         %8.1f ms\n", simd.milliseconds);
    const auto timeLine = [&](const char* name, const Figures& figures) {
        std::printf("  %-36s %8.1f ms   /a %.2f   /s %.2f\n", name, figures.milliseconds,
                    figures.milliseconds / parse.milliseconds, figures.milliseconds / simd.milliseconds);
    };
    timeLine("(p) previous: tree, object per item:", previous);
    timeLine("(t) tree into columns:", tree);
    timeLine("(b) bytes into columns:", bytes);
    std::printf("peak memory added (VmHWM less the start), against the answer's size:\n");
    const auto memoryLine = [&](const char* name, const Figures& figures) {
        std::printf("  %-36s %8.1f MB   %.2f x\n", name, megabytesOf(figures.addedPeakKilobytes),
                    share(figures.addedPeakKilobytes));
    };
    memoryLine("(a) bare parse, nlohmann-json:", parse);
    memoryLine("(s) bare parse, simdjson DOM:", simd);
    memoryLine("(p) previous: tree, object per item:", previous);
    memoryLine("(t) tree into columns:", tree);
    memoryLine("(b) bytes into columns:", bytes);
    std::printf("records alone, the answer dropped:\n");
    for (const auto& [name, figures] : {std::pair {"(p) previous", previousKept}, std::pair {"(b) columns", bytesKept}}) {
        std::printf("  %-36s %8.1f MB   %.2f x, %.0f bytes per item\n", name, megabytesOf(figures.keptKilobytes),
                    share(figures.keptKilobytes), static_cast<double>(figures.keptKilobytes) * 1e3 / itemCount);
    }
    return 0;
}
