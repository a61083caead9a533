// The preview's decisions from one entry: its bar and more menu per kind of entry, the zoom
// steps, and the RAW cache key of an address.
#include "tests/app/preview/preview_test_support.h"

#include "app/pages/preview/image_zoom.h"
#include "app/pages/preview/preview_action_bar.h"
#include "app/pages/preview/preview_rules.h"
#include "app/pages/preview/zoomable_image_view.h"
#include "nas_picture/raw/raw_url.h"
#include "nas_sdk/struct/sdk_sync_records.h"
#include "tests/support/manual_clock.h"

namespace {

using namespace preview_test;
using T = FileActionType;

// Keeps the order of the actions, so comparing the results checks the sequence of the buttons as
// well as which ones there are.
std::vector<T> typesOf(const std::vector<FileAction>& actions)
{
    std::vector<T> types;
    for (const FileAction& action : actions) {
        types.push_back(action.type());
    }
    return types;
}

// Builds a picture owned by U1000 unless told otherwise. The extension in the name matters: it is
// what sets the GIF case apart from the others.
std::shared_ptr<SdkFileItem> file(const QString& name, const QString& owner = QStringLiteral("U1000"), bool usb = false)
{
    return fileEntry(QStringLiteral("/Pictures/") + name, 10, QStringLiteral("PIC"), false, owner, usb);
}

// The entry is given as a function, so it is built inside the running test and not while the table
// of cases is set up.
struct ActionCase {
    const char* name;
    std::function<PlayerEntry()> entry;
    bool isOrigin;
    std::vector<T> actions;
    bool showRemove;
};

class PreviewActionsTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(PreviewActionsTest, OffersTheActionsOfTheCurrentEntry)
{
    const ActionCase& row = GetParam();
    const PlayerEntry entry = row.entry();
    // The last argument is the user that the entry's owner is compared with; a file of U1001 is
    // therefore another member's.
    EXPECT_EQ(typesOf(PreviewRules::actions(entry, row.isOrigin, QStringLiteral("U1000"))), row.actions);
    EXPECT_EQ(PreviewRules::isShowRemove(entry), row.showRemove);
}

// An empty owner counts as the user's own. Another member's picture loses download, delete and the
// more menu and gets its details directly; a USB file swaps delete and more for copy and detail.
// Full size is not offered for a GIF or once it is already shown. History entries have download
// before rotate, and the order is part of the check.
INSTANTIATE_TEST_SUITE_P(Kinds, PreviewActionsTest,
    ::testing::Values(
        ActionCase {"Own", [] { return PlayerEntry(file(QStringLiteral("a.jpg"))); }, false,
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::lookOrigin, T::delete_, T::more}, true},
        ActionCase {"OwnAtFullSize", [] { return PlayerEntry(file(QStringLiteral("a.jpg"))); }, true,
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::delete_, T::more}, true},
        ActionCase {"OwnWithoutOwnerName", [] { return PlayerEntry(file(QStringLiteral("a.jpg"), QString())); }, false,
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::lookOrigin, T::delete_, T::more}, true},
        ActionCase {"Members", [] { return PlayerEntry(file(QStringLiteral("a.jpg"), QStringLiteral("U1001"))); }, false,
            {T::zoomIn, T::zoomOut, T::rotate, T::lookOrigin, T::detail}, true},
        ActionCase {"Usb", [] { return PlayerEntry(file(QStringLiteral("a.jpg"), QString(), true)); }, false,
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::lookOrigin, T::copy, T::detail}, true},
        ActionCase {"Gif", [] { return PlayerEntry(file(QStringLiteral("a.gif"))); }, false,
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::delete_, T::more}, true},
        ActionCase {"TimelinePhoto", [] { return PlayerEntry(photoEntry(QStringLiteral("/p/a.jpg"))); }, false,
            {T::zoomIn, T::zoomOut, T::rotate, T::download, T::lookOrigin, T::delete_, T::more}, false},
        ActionCase {"History",
            [] {
                nlohmann::ordered_json json = {{"absolute_path", "/p/a.jpg"}, {"path_uname", "U1000"}, {"file_type", "PIC"}};
                return PlayerEntry(std::make_shared<SdkRecentHistoryPicture>(SdkRecentHistoryPicture(json)));
            },
            false, {T::zoomIn, T::zoomOut, T::download, T::rotate}, true},
        ActionCase {"Chat",
            [] {
                // A chat message holds its path one level down, under data, and this one names no
                // owner, yet it still gets move and delete.
                nlohmann::ordered_json json = {{"msgtype", "image"}, {"data", {{"absolute_path", "/wx/a.jpg"}}}};
                return PlayerEntry(std::make_shared<SdkWxMsgListItem>(SdkWxMsgListItem(json)));
            },
            false, {T::zoomIn, T::zoomOut, T::rotate, T::copy, T::move, T::download, T::delete_}, true}),
    [](const ::testing::TestParamInfo<ActionCase>& tested) { return std::string(tested.param.name); });

// The actions must come from the entry itself, not from the list's first one: the own picture in
// front would allow the delete, the USB file behind it must not.
TEST(PreviewRulesTest, AUsbPictureInAMixedListIsNeverOfferedTheRecycleBinDelete)
{
    const QList<PlayerEntry> list {PlayerEntry(file(QStringLiteral("own.jpg"))), PlayerEntry(file(QStringLiteral("usb.jpg"), QString(), true))};
    const std::vector<T> second = typesOf(PreviewRules::actions(list.at(1), false, QStringLiteral("U1000")));
    EXPECT_EQ(std::count(second.begin(), second.end(), T::delete_), 0);
}

// The two flags act separately: showRemove brings move, and fromFolder brings rename and the
// shortcut, while copy and detail are in every row. The bar gets empty callbacks because nothing
// is tapped here.
TEST(PreviewRulesTest, TheMoreMenuFollowsTheFolderAndMoveFlags)
{
    const struct {
        bool fromFolder;
        bool showRemove;
        std::vector<T> items;
    } rows[] = {
        {false, false, {T::copy, T::detail}},
        {true, true, {T::move, T::copy, T::rename, T::shortcut, T::detail}},
        {false, true, {T::move, T::copy, T::detail}},
    };
    for (const auto& row : rows) {
        const PreviewBottomActionBarWidget bar(row.fromFolder, row.showRemove, {}, {}, nullptr);
        EXPECT_EQ(typesOf(bar.moreActions()), row.items) << row.fromFolder << row.showRemove;
    }
}

TEST(PreviewRulesTest, ZoomSteps)
{
    const struct {
        double from;
        bool in;
        double to;
    } rows[] = {
        {1.0, true, 1.3}, {1.3, true, 1.6}, {0.9, true, 1.0}, {3.9, true, 4.0}, {4.0, true, 4.0},
        {1.6, false, 1.3}, {1.0, false, 0.9}, {0.9, false, 0.8}, {0.8, false, 0.8},
    };
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(ImageZoomWidget::stepFrom(row.from, row.in).to, row.to) << row.from << (row.in ? " in" : " out");
    }
}

TEST(PreviewRulesTest, AZoomStepRunsFor150MsOnTheClock)
{
    ManualClock clock;
    ZoomableImageView view;
    view.resize(1080, 600);
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // The picture has to be set before the tap, because a view without one ignores the zoom.
    view.setImage(picture);
    // Declared after the clock and the view it works with, so it is destroyed before them.
    ImageZoomWidget zoom(clock);
    zoom.onZoomTap(&view, true);
    // Half of the 150 ms. The scale need only lie strictly between both ends, which leaves the
    // shape of the animation's curve free.
    clock.advance(std::chrono::milliseconds(75));
    EXPECT_GT(view.scale(), 1.0);
    EXPECT_LT(view.scale(), 1.3);
    // 175 ms in all: past the end, the scale must rest exactly on the target and not overshoot.
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_DOUBLE_EQ(view.scale(), 1.3);
    EXPECT_FALSE(zoom.isRunning());

    ZoomableImageView empty; // nothing to zoom: nothing happens
    zoom.onZoomTap(&empty, true);
    EXPECT_DOUBLE_EQ(empty.scale(), 1.0);
}

// The key drops sid and nas and keeps quality, so the same file at another quality has another
// key. The question mark goes when no parameter is left, and removing a leading nas leaves no
// stray ampersand. The extension keeps its case, and the dots in the host do not count as one. %23
// must stay encoded: as a plain # it would start a fragment and cut the address short.
TEST(PreviewRulesTest, TheRawCacheKeyOfAnAddress)
{
    const struct {
        const char* address;
        const char* cleaned;
        const char* extension;
    } rows[] = {
        {"http://127.0.0.1:8080/orvanas/fs/file/U1000/a.DNG?quality=Origin&sid=s1&nas=n1",
            "http://127.0.0.1:8080/orvanas/fs/file/U1000/a.DNG?quality=Origin", "DNG"},
        {"http://127.0.0.1:8080/orvanas/fs/file/U1000/noext?sid=s1&nas=n1", "http://127.0.0.1:8080/orvanas/fs/file/U1000/noext", ""},
        {"http://127.0.0.1:8080/orvanas/fs/file/U1000/dir.v2/a.cr2?nas=n&quality=Origin", "http://127.0.0.1:8080/orvanas/fs/file/U1000/dir.v2/a.cr2?quality=Origin", "cr2"},
        {"http://127.0.0.1:8080/p/a.%23.nef?sid=x", "http://127.0.0.1:8080/p/a.%23.nef", "nef"},
    };
    for (const auto& row : rows) {
        const RawUrl::Key key = RawUrl::processUrlComplete(QString::fromLatin1(row.address));
        EXPECT_EQ(key.cleanedUrl, QString::fromLatin1(row.cleaned));
        EXPECT_EQ(key.extension, QString::fromLatin1(row.extension));
        // The hash is made from the cleaned address, so the dropped parameters cannot affect it.
        EXPECT_EQ(key.hash, RawUrl::generateHash(key.cleanedUrl));
        EXPECT_EQ(key.hash.size(), 32);
    }
    const RawUrl::Key first = RawUrl::processUrlComplete(QStringLiteral("http://h/a.dng?quality=Origin&sid=1&nas=2"));
    const RawUrl::Key second = RawUrl::processUrlComplete(QStringLiteral("http://h/a.dng?quality=Origin&sid=9&nas=2"));
    EXPECT_EQ(first.hash, second.hash) << "a new session hits the same files";
    // The host stays in the key: the same path on another device must not find these files.
    EXPECT_NE(first.hash, RawUrl::processUrlComplete(QStringLiteral("http://other/a.dng?quality=Origin")).hash);
}

} // namespace
