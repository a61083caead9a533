// The device's messages at their largest answer, 99,999 messages: how long the way from the
// answer's text to the first drawn rows of the messages page takes (the client's parse, the
// envelope and its records, the model, one screen of rows painted), set against the bare parse
// of the same text. Runs offscreen; prints its figures.
#include "app/pages/mine/mine_message_delegate.h"
#include "app/pages/mine/mine_message_model.h"
#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

constexpr int messages = 99'999;

std::string answerText()
{
    Json list = Json::array();
    for (int index = 1; index <= messages; ++index) {
        // A braced list of pairs that each start with a string becomes a JSON object, so each
        // message is an object with title and body. The number in both texts makes every message
        // different.
        list.push_back(Json {{"title", "Disk check finished " + std::to_string(index)},
            {"body", "The weekly check of disk 1 found no problem. Message " + std::to_string(index) + " of the device."}});
    }
    // ordered_json keeps the keys in the order written here, and dump() without an indent gives
    // compact text with no line breaks.
    return Json {{"status", true}, {"msg", ""}, {"data", std::move(list)}}.dump();
}

// Times the whole step, including the destruction of what it creates. With 5 repeats the result is
// the third smallest time.
template <class Step>
double medianMilliseconds(int repeats, Step step)
{
    std::vector<double> times;
    for (int round = 0; round < repeats; ++round) {
        const auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string text = answerText();
    constexpr int repeats = 5;

    // The baseline: the same text and the same parser, with the parsed tree freed inside the
    // timing as well. The check makes use of the result.
    const double bare = medianMilliseconds(repeats, [&] {
        const Json parsed = Json::parse(text);
        if (!parsed.is_object()) {
            std::abort();
        }
    });

    QImage frame(QSize(1250, 664), QImage::Format_ARGB32_Premultiplied);
    // Overwritten in every run, so they show the last one and need not add up to the median
    // printed above them.
    double parse = 0;
    double records = 0;
    double model = 0;
    double paint = 0;
    const double whole = medianMilliseconds(repeats, [&] {
        const auto start = Clock::now();
        Json body = Json::parse(text);
        const auto parsed = Clock::now();
        SdkResponse<QList<SdkMessageList>> answer = SdkResponse<QList<SdkMessageList>>::fromJson(std::move(body),
            [](const Json& data) { return SdkMessageList::getMessageListList(data); });
        const auto read = Clock::now();
        // Model, view and delegate are new in each run, so every run pays for the first layout.
        // Their destruction counts in the whole but in none of the four parts.
        MineMessageModel rows;
        QListView view;
        MineMessageDelegate delegate;
        view.setModel(&rows);
        view.setItemDelegate(&delegate);
        // Lets the view take one row's size for all of them and not ask the delegate 99,999 times.
        view.setUniformItemSizes(true);
        view.resize(frame.size());
        // Filled after the view is attached, so the view's reaction to the model's change is part
        // of the figure.
        rows.setMessages(std::move(answer.data));
        view.show();
        // Makes the view handle its pending show and layout events now; otherwise that work would
        // fall into the painting time.
        QApplication::processEvents();
        const auto shown = Clock::now();
        QPainter painter(&frame);
        view.viewport()->render(&painter);
        painter.end();
        const auto drawn = Clock::now();
        using Ms = std::chrono::duration<double, std::milli>;
        parse = Ms(parsed - start).count();
        records = Ms(read - parsed).count();
        model = Ms(shown - read).count();
        paint = Ms(drawn - shown).count();
    });

    std::printf("messages page, one answer of %d messages (%.1f MB of JSON), median of %d runs\n", messages,
        static_cast<double>(text.size()) / 1e6, repeats);
    std::printf("  bare JSON parse:                 %8.1f ms\n", bare);
    std::printf("  answer to the first drawn rows:  %8.1f ms (%.2fx the bare parse)\n", whole, whole / bare);
    std::printf("    parse %.1f, records %.1f, model and layout %.1f, first screen painted %.1f ms (last run)\n", parse,
        records, model, paint);
    return 0;
}
