// The photo timeline with 100,000 photos over 2,500 days, each figure beside its baseline:
//   (a) the index answer decoded and grouped by day vs the bare decode (PhotoIndexAnswer::readBytes);
//   (b) a relayout of the grouped grid's 102,500 rectangles for one width;
//   (c) a scroll frame offscreen at 1250 x 720: the grouped grid vs a plain icon-mode QListView of
//       the same 100,000 tiles, both painting the timeline's tile;
//   (d) bytes held per photo by the records, the groups, the rectangles and a full selection, vs
//       the answer's own bytes per photo.
// Prints min / median / max over the rounds; asserts nothing.
//
//   bench_photo_timeline_bench [rounds]
#include "app/pages/photo/grouped_grid_view.h"
#include "app/pages/photo/grouped_timeline_layout.h"
#include "app/pages/photo/photo_grid_delegate.h"
#include "app/pages/photo/photo_grid_model.h"
#include "app/pages/photo/photo_grouping.h"
#include "app/pages/photo/photo_item_remote.h"
#include "app/pages/photo/remote_repository.h"
#include "bench/support/ratio_spread.h"
#include "nas_sdk/api/library/photo_index_answer.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDate>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes allocated now (its allocator bypasses malloc's).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

// Must stay an exact multiple of perDay: 100,000 / 40 gives the 2,500 groups that round (a) checks
// for. With 100,001 photos the last one would open a 2,501st day while the integer division still
// yields 2,500, and the run would end with an error.
constexpr int photoCount = 100'000;
constexpr int perDay = 40;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A snapshot of the heap. Single values include everything else that is alive, so section (d) uses
// just the differences between two calls.
std::size_t heapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Codes a value as the number of leading bytes it shares with the one before, a bar, then the
// rest. After "2026-12-20 20:00:00", the time "2026-12-20 19:50:01" becomes "11|19:50:01". An
// empty previous value shares nothing, so the first entry is "0|" and the whole text.
std::string frontCoded(const std::string& previous, const std::string& value)
{
    std::size_t shared = 0;
    while (shared < previous.size() && shared < value.size() && previous[shared] == value[shared]) {
        ++shared;
    }
    return std::to_string(shared) + '|' + value.substr(shared);
}

// The device's answer: newest first, 40 a day, every seventh a video, some live photos.
QByteArray answerBytes()
{
    Json paths = Json::array();
    Json times = Json::array();
    Json types = Json::array();
    Json livps = Json::array();
    Json durations = Json::array();
    Json sizes = Json::array();
    std::string previousPath;
    std::string previousTime;
    const QDate newest(2026, 12, 20);
    for (int i = 0; i < photoCount; ++i) {
        const bool video = i % 7 == 3;
        // The folder changes every five photos, so the shared path prefix drops back to "/Photos/"
        // (8 bytes) at each change. Within a run it is long: photo 1 is coded as "25|1.jpg".
        const std::string phone = (i / 5) % 2 == 0 ? "Pixel 7" : "iPhone 14";
        const std::string path = "/Photos/" + phone + "/IMG_" + std::to_string(100000 + i) + (video ? ".mp4" : ".jpg");
        // Photos 0 to 39 fall on the newest day, 40 to 79 on the day before, and so on.
        const QDate day = newest.addDays(-(i / perDay));
        // Steps of ten minutes from 20:00 down to 13:30 for the 40th photo keep the times
        // descending within the day, whatever the seconds are. More than 121 photos a day would
        // make the minute negative.
        const int minute = 1200 - (i % perDay) * 10;
        char time[32];
        std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(), day.day(), minute / 60,
            minute % 60, i % 60);
        // Both columns are coded against the previous photo's full text, so the previous values
        // may be replaced only after these two calls.
        paths.push_back(frontCoded(previousPath, path));
        times.push_back(frontCoded(previousTime, time));
        previousPath = path;
        previousTime = time;
        types.push_back(video ? "VIDEO" : "PIC");
        livps.push_back(!video && i % 11 == 5);
        durations.push_back(video ? 5 + i % 300 : 0);
        sizes.push_back(1'000'000 + i);
    }
    // The columns are parallel: entry i of each array belongs to photo i. The JSON library turns a
    // braced list of pairs that start with a string into an object, and the ordered type keeps the
    // keys in the order written here.
    const Json envelope {{"status", true}, {"msg", ""},
        {"data", {{"absolute_pathL", paths}, {"create_timeL", times}, {"file_typeL", types}, {"has_livpL", livps},
                     {"durationL", durations}, {"file_size", sizes}}}};
    return QByteArray::fromStdString(envelope.dump());
}

// Keeps the records alone and drops the rest of the result, so a failed decode shows up here just
// as a wrong number of photos.
QList<SdkPhotoRemote> decode(const QByteArray& bytes)
{
    return PhotoIndexAnswer::readBytes(QByteArrayLiteral("application/json"), bytes).response.data;
}

// The plain grid: one row per photo, the same tile painted.
class TileModel final : public QAbstractListModel {
public:
    explicit TileModel(QList<SdkPhotoRemote> photos) : photos_(std::move(photos)) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : static_cast<int>(photos_.size()); }
    // Empty for every role: the delegate takes the record from at() by row, so no QVariant is
    // built while painting.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    const SdkPhotoRemote& at(int row) const { return photos_.at(row); }

private:
    QList<SdkPhotoRemote> photos_;
};

// Holds the model by reference, so the model must outlive it. In main the model is declared before
// the view that owns this delegate, and is therefore destroyed after it.
class TileDelegate final : public QStyledItemDelegate {
public:
    TileDelegate(const TileModel& model, QSize tile, QObject* parent) : QStyledItemDelegate(parent), model_(model), tile_(tile) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Takes the position from the view but the size from tile_, so the painted tile keeps its
        // size even if the view hands over a larger cell.
        PhotoItemRemote::paint(*painter, QRect(option.rect.topLeft(), tile_), model_.at(index.row()), {}, nullptr, 1.0);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return tile_; }

private:
    const TileModel& model_;
    QSize tile_;
};

// Milliseconds per frame while scrolling `view` down by `step` pixels `frames` times.
std::vector<double> scrollFrames(QAbstractScrollArea& view, int frames, int step)
{
    std::vector<double> times;
    // Sized once from the viewport, so the view must have its final size before the call.
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < frames; ++i) {
        // The move happens before the clock starts, so a frame's figure covers rendering alone.
        // The scroll bar clamps at its maximum; past the end, frames would repeat the same
        // position.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + step);
        const Clock::time_point start = Clock::now();
        view.viewport()->render(&frame);
        times.push_back(msSince(start));
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Without an argument there are 5 rounds. Text that is not a number reads as 0 and is raised
    // to 1, so the spreads have at least one value.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QByteArray bytes = answerBytes();
    std::printf("photo timeline: %d photos over %d days, answer %.1f MB, %d rounds\n", photoCount, photoCount / perDay,
        bytes.size() / 1e6, rounds);

    // (a) decode and group vs decode.
    std::vector<double> bare;
    std::vector<double> grouped;
    std::vector<double> ratio;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        const QList<SdkPhotoRemote> plain = decode(bytes);
        bare.push_back(msSince(start));
        // The grouped figure includes a decode of its own, so each ratio compares two full runs
        // made back to back. Both lists live to the end of the round, which keeps their release
        // out of the timings.
        start = Clock::now();
        const QList<SdkPhotoRemote> photos = decode(bytes);
        const PhotoGroupList list = PhotoGrouping::groupList(photos);
        grouped.push_back(msSince(start));
        ratio.push_back(grouped.back() / bare.back());
        if (list.groups().size() != static_cast<std::size_t>(photoCount / perDay) || plain.size() != photoCount) {
            std::printf("unexpected grouping\n");
            return 1;
        }
    }
    std::printf("(a) decoding and grouping by day vs the bare decode\n");
    bench::printSpread("bare decode (readBytes)", bare, "ms");
    bench::printSpread("decode + group", grouped, "ms");
    bench::printSpread("ratio", ratio, "x");

    // (b) relayout.
    const QList<SdkPhotoRemote> photos = decode(bytes);
    const PhotoGroupList list = PhotoGrouping::groupList(photos);
    std::vector<double> layouts;
    for (int round = 0; round < rounds * 4; ++round) {
        const Clock::time_point start = Clock::now();
        // Every pass uses another width, 1200 to 1219 with the default 5 rounds, so each one is a
        // layout for a new width.
        const GroupedTimelineLayout layout(list.kinds(), 1200 + round);
        layouts.push_back(msSince(start));
        // One rectangle per photo and one per day header: 100,000 + 2,500.
        if (layout.size() != static_cast<std::size_t>(list.size())) {
            return 1;
        }
    }
    std::printf("(b) relayout of %lld rectangles for one width\n", static_cast<long long>(list.size()));
    bench::printSpread("relayout", layouts, "ms");

    // (c) scroll frames.
    const auto holder = std::make_shared<RemoteRepository>();
    holder->photoList.assign(photos);
    holder->groupList.set(std::make_shared<const PhotoGroupList>(list));
    GroupedGridView grid;
    auto* model = new PhotoGridModel(holder, &grid);
    grid.setItemDelegate(new PhotoGridDelegate(*model, nullptr, &grid));
    grid.setModel(model);
    grid.resize(1250, 720);
    grid.show();
    // Delivers the pending show and resize events, so the grid is laid out before its tile width
    // is read.
    QApplication::processEvents();
    const int tile = static_cast<int>(grid.timelineLayout().tileWidth());
    TileModel tiles(photos);
    QListView plain;
    plain.setViewMode(QListView::IconMode);
    plain.setMovement(QListView::Static);
    plain.setResizeMode(QListView::Adjust);
    plain.setUniformItemSizes(true);
    plain.setSpacing(5);
    // Makes the scroll bar count pixels. The step passed to scrollFrames is in pixels, and with
    // per-item scrolling the two views would move by different distances.
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    plain.setItemDelegate(new TileDelegate(tiles, QSize(tile, tile), &plain));
    // The clock covers attaching the model, resizing, showing and the events that follow, because
    // the view may lay out its items in any of these.
    const Clock::time_point plainStart = Clock::now();
    plain.setModel(&tiles);
    plain.resize(1250, 720);
    plain.show();
    QApplication::processEvents();
    const double plainLayout = msSince(plainStart);
    // With 5 rounds this is 200 frames of 360 pixels, a scroll of 72,000 pixels in each view.
    const int frames = 40 * rounds;
    const std::vector<double> gridFrames = scrollFrames(grid, frames, 360);
    const std::vector<double> plainFrames = scrollFrames(plain, frames, 360);
    std::printf("(c) a scroll frame at 1250 x 720 (tiles of %d), %d frames each\n", tile, frames);
    bench::printSpread("grouped grid", gridFrames, "ms");
    bench::printSpread("icon-mode QListView", plainFrames, "ms");
    std::printf("  %-58s %7.2f ms\n", "QListView's first layout of the 100,000 tiles", plainLayout);

    // (d) bytes per photo.
    const std::size_t before = heapBytes();
    QList<SdkPhotoRemote> held = decode(bytes);
    const std::size_t afterRecords = heapBytes();
    const auto groupedHeld = std::make_shared<const PhotoGroupList>(PhotoGrouping::groupList(held));
    const std::size_t afterGroups = heapBytes();
    const GroupedTimelineLayout layoutHeld(groupedHeld->kinds(), 1250);
    const std::size_t afterLayout = heapBytes();
    QSet<QString> selection;
    // Reserving first gives the set its table for all the paths at once, without growing step by
    // step.
    selection.reserve(photoCount);
    for (const SdkPhotoRemote& photo : held) {
        selection.insert(photo.absolutePath());
    }
    const std::size_t afterSelection = heapBytes();
    const auto perPhoto = [](std::size_t from, std::size_t to) {
        // The sizes are unsigned, so a heap that shrank would wrap to a huge number; it is
        // reported as 0 instead. A growth of 10,000,000 bytes gives 100.0 per photo.
        return to > from ? static_cast<double>(to - from) / photoCount : 0.0;
    };
    std::printf("(d) bytes per photo (heap growth)\n");
    std::printf("  %-58s %7.1f\n", "the answer's bytes", static_cast<double>(bytes.size()) / photoCount);
    std::printf("  %-58s %7.1f\n", "records and their columns", perPhoto(before, afterRecords));
    std::printf("  %-58s %7.1f\n", "day groups (rows, positions, kinds)", perPhoto(afterRecords, afterGroups));
    std::printf("  %-58s %7.1f\n", "rectangles", perPhoto(afterGroups, afterLayout));
    std::printf("  %-58s %7.1f\n", "a selection of every photo (path set)", perPhoto(afterLayout, afterSelection));
    return held.size() == photoCount && layoutHeld.size() > 0 ? 0 : 1;
}
