// The chat assistant's page with 3,000 messages of every kind. Runs offscreen; prints its figures.
//  - From the answer's text to the first screen of drawn cards (parse, records, a slot per
//    message in the four-column grid with its height measured and cards made near the view,
//    layout, first screen painted), against the bare parse of the same text; then one scrolled
//    frame (the cards near the new place made), against a plain QListView of 3,000 strings.
//  - A picture card's blurred backdrop (made once per picture, off the UI thread, then cached),
//    against decoding the card's thumbnail.
#include "app/pages/wx_robot/wx_robot_blur.h"
#include "app/pages/wx_robot/wx_robot_card_heights.h"
#include "app/pages/wx_robot/wx_robot_item_widget.h"
#include "app/pages/wx_robot/wx_robot_masonry.h"
#include "bench/support/best_time.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int messages = 3'000;
const QSize windowSize(1250, 720);

// Builds the body of one message; index modulo 8 picks its shape. The cases must keep the order of
// the kinds array in answerText: index 10 gives 2, a video named clip_10.mp4.
Json content(int index)
{
    switch (index % 8) {
    case 0:
        return {{"content", "Dinner at 7? The menu is on www.example.com. Message " + std::to_string(index)}};
    case 1:
        return {{"absolute_path", "/ZUVevo/pic_" + std::to_string(index) + ".png"}};
    case 2:
        return {{"absolute_path", "/ZUVevo/clip_" + std::to_string(index) + ".mp4"}, {"duration", 125}};
    case 3:
        return {{"absolute_path", "/ZUVevo/report_" + std::to_string(index) + ".pdf"}, {"file_name", "report.pdf"},
            {"file_ext_name", "pdf"}, {"file_size", 48'213}};
    case 4:
        return {{"absolute_path", "/ZUVevo/sticker_" + std::to_string(index) + ".png"}};
    case 5:
        return {{"title", "Weekend hiking routes near the lake"},
            {"description", "Three easy routes with views, parking and a cafe at the end."},
            {"link_url", "https://127.0.0.1/hiking"}, {"image_url", ""}};
    case 6:
        return {{"absolute_path", "/ZUVevo/voice_" + std::to_string(index) + ".wav"}, {"duration", 5}};
    default:
        return {{"longitude", 116.0}, {"latitude", 39.9}, {"address", "Lakeside Park, north gate"}};
    }
}

// Builds the whole answer as compact JSON text, with the envelope around a total and a list. The
// 3,000 messages split evenly, 375 of each kind.
std::string answerText()
{
    static const char* const kinds[] = {"text", "image", "video", "file", "emotion", "link", "voice", "location"};
    Json list = Json::array();
    for (int index = 0; index < messages; ++index) {
        const char* kind = kinds[index % 8];
        // Ids start at 1 and don't repeat; pageFigures hands them to the grid as its keys.
        Json message {{"itemid", index + 1}, {"msgtype", kind}, {"create_time", "2026-12-20 10:00:00"}, {"uname", "U1000"}};
        // Only text messages keep their body under "text"; the other seven kinds use "image"
        // whatever their msgtype, so index 3 is a "file" whose body is under "image".
        message[index % 8 == 0 ? "text" : "image"] = content(index);
        list.push_back(std::move(message));
    }
    return Json {{"status", true}, {"msg", ""}, {"data", {{"total", messages}, {"list", std::move(list)}}}}.dump();
}

QImage thumbnail()
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The remainders keep each channel within a byte: red 40 to 103, green 90 to 169, blue
            // 111 to 200. The picture is the same on each run.
            image.setPixel(x, y, qRgb(40 + x % 64, 90 + y % 80, 200 - (x + y) % 90));
        }
    }
    return image;
}

// Times the page in three full rounds, each with its own scroll area and grid, then a plain list
// view as the yardstick. The total is the best round, while the parts are overwritten each time
// and so show the last one; they need not add up to the total.
void pageFigures()
{
    const std::string text = answerText();
    // Uses the same JSON type as the page's own parse, so the ratio printed later compares like
    // with like.
    const double bare = bench::bestMs(5, [&] {
        if (!Json::parse(text).is_object()) {
            std::abort();
        }
    });

    // One image takes all the painting, so allocating it is in none of the figures.
    QImage frame(windowSize, QImage::Format_ARGB32_Premultiplied);
    double parse = 0;
    double records = 0;
    double cards = 0;
    double layout = 0;
    double paint = 0;
    double scrolled = 0;
    double stepped = 0;
    int madeCards = 0;
    const double whole = [&] {
        double least = 0;
        for (int round = 0; round < 3; ++round) {
            const auto start = SteadyClock::now();
            Json body = Json::parse(text);
            const auto parsed = SteadyClock::now();
            const auto answer = SdkResponse<SdkTotalList<SdkWxMsgListItem>>::fromJson(std::move(body),
                SdkMappers::totalList<SdkWxMsgListItem>);
            const QList<SdkWxMsgListItem> list = answer.data.list();
            const auto read = SteadyClock::now();
            // The cards figure starts at read, so it also counts creating and showing this scroll
            // area.
            QScrollArea area;
            area.setWidgetResizable(true);
            area.resize(windowSize);
            // setWidget hands the grid to the scroll area, which deletes it at the end of the
            // round.
            auto* grid = new WxRobotMasonry(4, 10);
            area.setWidget(grid);
            area.show();
            // Lets the show and resize events run first, so the viewport has its size before the
            // grid fills.
            QApplication::processEvents();
            // As the page does: heights measured, cards made near the view only.
            WxRobotItemWidget::Context context;
            context.uname = QStringLiteral("U1000");
            // A new map for each round, so no round finds backdrops left by the one before. Copies
            // of the context share it through the pointer.
            context.backdrops = std::make_shared<QHash<QString, QImage>>();
            WxRobotCardHeights heights;
            grid->setViewport(area.viewport());
            // Both functions hold references to this round's list, heights and context, so they
            // may be called only while those live.
            grid->setSource([&list, &heights](int index, int width) { return heights.of(list.at(index), width); },
                [&list, &context](int index) -> QWidget* { return new WxRobotItemWidget(list.at(index), index, context); });
            // Carries each scroll position change to the grid; the setValue calls below reach
            // viewportMoved through it.
            QObject::connect(area.verticalScrollBar(), &QScrollBar::valueChanged, grid, &WxRobotMasonry::viewportMoved);
            QList<qint64> keys;
            keys.reserve(list.size());
            // The keys follow the order of the list, which the source functions index with
            // list.at(index).
            for (const SdkWxMsgListItem& message : list) {
                keys.append(message.itemid());
            }
            grid->append(keys);
            const auto made = SteadyClock::now();
            // Counted before any scrolling, so it covers the cards made for the first view alone.
            madeCards = static_cast<int>(grid->cards().size());
            QApplication::processEvents();
            const auto laidOut = SteadyClock::now();
            {
                // The scope ends this painter before the next one opens, as an image takes only
                // one active painter at a time.
                QPainter painter(&frame);
                area.viewport()->render(&painter);
            }
            const auto drawn = SteadyClock::now();
            // Jumps half the scroll range at once, far from the cards already made. The scrolled
            // figure covers the jump, the events it causes and one painting.
            area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
            QApplication::processEvents();
            {
                QPainter painter(&frame);
                area.viewport()->render(&painter);
            }
            const auto scrolledAt = SteadyClock::now();
            // Wheel steps of 120 px on from there: a row of cards comes near now and then.
            constexpr int steps = 20;
            // Twenty steps move 2,400 px in all. The mean spreads the cost of the steps that make
            // new cards over those that only repaint.
            for (int step = 0; step < steps; ++step) {
                area.verticalScrollBar()->setValue(area.verticalScrollBar()->value() + 120);
                QApplication::processEvents();
                QPainter painter(&frame);
                area.viewport()->render(&painter);
            }
            stepped = Ms(SteadyClock::now() - scrolledAt).count() / steps;
            parse = Ms(parsed - start).count();
            records = Ms(read - parsed).count();
            cards = Ms(made - read).count();
            layout = Ms(laidOut - made).count();
            paint = Ms(drawn - laidOut).count();
            scrolled = Ms(scrolledAt - drawn).count();
            // Ends at the first painted screen, so the scrolling above isn't part of the total.
            const double total = Ms(drawn - start).count();
            // The first round sets the value; comparing with the initial 0 would leave the minimum
            // at 0.
            least = round == 0 ? total : std::min(least, total);
        }
        return least;
    }();

    QStringList strings;
    for (int index = 0; index < messages; ++index) {
        strings.append(QStringLiteral("Message %1 of the chat assistant").arg(index + 1));
    }
    QStringListModel rows(strings);
    QListView view;
    view.setModel(&rows);
    // With uniform sizes the view needn't measure each row, which makes this a fast yardstick.
    view.setUniformItemSizes(true);
    view.resize(windowSize);
    view.show();
    QApplication::processEvents();
    const double listScroll = bench::bestMs(5, [&] {
        // Successive runs go from the top to the middle and back, so each one paints after a jump
        // of half the range.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() == 0 ? view.verticalScrollBar()->maximum() / 2 : 0);
        QApplication::processEvents();
        QPainter painter(&frame);
        view.viewport()->render(&painter);
    });

    std::printf("chat assistant page, one answer of %d messages of eight kinds (%.1f MB of JSON)\n", messages,
        static_cast<double>(text.size()) / 1e6);
    std::printf("  bare JSON parse (best of 5):               %8.1f ms\n", bare);
    std::printf("  answer to the first drawn cards (best of 3): %6.1f ms (%.1fx the bare parse)\n", whole, whole / bare);
    std::printf("    parse %.1f, records %.1f, cards %.1f (%d made, the rest measured), layout %.1f, first screen painted %.1f ms"
                " (last run)\n",
        parse, records, cards, madeCards, layout, paint);
    std::printf("  one scrolled frame of the cards, half the list away: %.1f ms (last run)\n", scrolled);
    std::printf("  one scrolled frame of the cards, a 120 px wheel step (mean of 20): %.2f ms (last run)\n", stepped);
    std::printf("  one scrolled frame of a plain QListView of %d strings (best of 5): %.2f ms\n", messages, listScroll);
}

// Compares making one backdrop with decoding the same picture from PNG and from JPEG. Each timing
// covers 50 calls and is divided by 50: a batch of 100 ms prints as 2 ms.
void blurFigures()
{
    const QImage picture = thumbnail();
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded into memory before the timing, so the decode figures contain neither
    // encoding nor disk reads.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QByteArray jpeg;
    QBuffer jpegBuffer(&jpeg);
    jpegBuffer.open(QIODevice::WriteOnly);
    picture.save(&jpegBuffer, "JPEG", 85);
    // The card has the picture's 4:3 shape: 292 to 219 is the same ratio as 320 to 240.
    const QSize card(292, 219);
    QColor veil(240, 240, 240);
    veil.setAlphaF(0.3F);
    constexpr int rounds = 50;
    const double blur = bench::bestMs(5, [&] {
        for (int i = 0; i < rounds; ++i) {
            // A null result aborts, so a failed call can't pass as a fast one.
            if (wxBlurredBackdrop(picture, card, 7, veil).isNull()) {
                std::abort();
            }
        }
    }) / rounds;
    const double decodePng = bench::bestMs(5, [&] {
        for (int i = 0; i < rounds; ++i) {
            if (QImage::fromData(png, "PNG").isNull()) {
                std::abort();
            }
        }
    }) / rounds;
    const double decodeJpeg = bench::bestMs(5, [&] {
        for (int i = 0; i < rounds; ++i) {
            if (QImage::fromData(jpeg, "JPEG").isNull()) {
                std::abort();
            }
        }
    }) / rounds;
    std::printf("a picture card's backdrop, %dx%d picture onto a %dx%d card (mean of %d, best of 5)\n", picture.width(),
        picture.height(), card.width(), card.height(), rounds);
    std::printf("  blurred backdrop (radius 7, three box passes, veil): %6.2f ms\n", blur);
    std::printf("  decoding its thumbnail: PNG %.2f ms, JPEG %.2f ms\n", decodePng, decodeJpeg);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, since that is when Qt picks its platform
    // plugin. It replaces any value already in the environment, so the bench needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pageFigures();
    blurFigures();
    return 0;
}
