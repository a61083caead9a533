// The storage chart of the device information tab with 1,000 members: how long its segments take
// to make (init) and its bar and legend to paint for the first time, set against 1,000 rectangles
// and 1,000 texts painted bare onto the same image. Runs offscreen; prints its figures.
#include "app/pages/setting/device/device_storage_details_sdk.h"
#include "app/pages/setting/device/my_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// Sets the length of the input, the height of the image and the count of bare rectangles and
// texts, so the paint figures stay comparable when it changes.
constexpr int members = 1'000;

// Usage rises by 37 a member, from 1,000 for the first to 37,963 for the last, so no two members
// share a value. Together they make 19,481,500 of the 60,000,000 left when free space is taken
// from the disk size, so part of the used space belongs to no listed member.
storage_chart::Input input()
{
    storage_chart::Input made;
    for (int index = 0; index < members; ++index) {
        made.members.append(SdkUserMemberInfo(Json {{"user_name", "member " + std::to_string(index)},
            {"used_mbytes", 1'000 + index * 37}, {"phone_name", "1380000" + std::to_string(index)}}));
    }
    SdkUserInfo user;
    user.disksizeMbytes = 100'000'000;
    user.diskfreeMbytes = 40'000'000;
    made.user = user;
    made.administrator = true;
    made.otherUsersName = QStringLiteral("Other User");
    made.residualName = QStringLiteral("Residual space");
    return made;
}

// Sorts the times and takes the middle one, so that one slow round does not move the figure: of 7
// rounds it is times[3]. `repeats` has to be at least 1.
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
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    constexpr int repeats = 7;
    const storage_chart::Input source = input();
    const QColor residual(0xECECEC);

    storage_chart::Segments segments;
    // Each round overwrites `segments`; the last result stays for the paint below, whose time
    // therefore holds no making of segments.
    const double init = medianMilliseconds(repeats, [&] { segments = storage_chart::segmentsFor(source, residual); });

    // The chart's first paint: a new bar and legend each round, laid out and painted whole.
    const QSize size(460, 18 + 10 + ((members + 3) / 3) * 38);
    // The height allows 334 legend rows (1,003 / 3, room for one entry beyond the members) of 38
    // pixels under the bar and gap: 12,720 in all.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const double chart = medianMilliseconds(repeats, [&] {
        // The holder owns the layout, bar and legend and deletes them as the round ends, so their
        // teardown is timed too.
        QWidget holder;
        auto* column = new QVBoxLayout(&holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        auto* bar = new MyPainter(&holder);
        auto* legend = new StorageLegend(&holder);
        column->addWidget(bar);
        column->addWidget(legend);
        bar->setSegments(segments.segments, segments.totalUnits);
        legend->setSegments(segments.segments);
        holder.resize(size);
        // Set before show(), so that the holder is laid out without a window appearing on screen.
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        holder.show();
        image.fill(Qt::white);
        holder.render(&image);
    });

    // The same amount of drawing with nothing in between.
    const double bare = medianMilliseconds(repeats, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        const double width = static_cast<double>(size.width()) / members;
        for (int index = 0; index < members; ++index) {
            // At 1,000 members a rectangle is 0.46 pixels wide, and its colour differs from its
            // neighbour's.
            painter.fillRect(QRectF(index * width, 0, width, 18), QColor::fromRgb(0x1E88E5 + index));
            const int row = index / 3;
            const int column = index % 3;
            painter.drawText(QRectF(column * 153.0, 28 + row * 38.0, 137, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("member %1").arg(index));
        }
    });

    std::printf("storage chart, %d members (median of %d rounds)\n", members, repeats);
    std::printf("  init (segments)                 %8.3f ms  (%lld segments, %lld units)\n", init,
        static_cast<long long>(segments.segments.size()), static_cast<long long>(segments.totalUnits));
    std::printf("  first paint of bar and legend   %8.3f ms\n", chart);
    std::printf("  1,000 rectangles and texts bare %8.3f ms\n", bare);
    return 0;
}
