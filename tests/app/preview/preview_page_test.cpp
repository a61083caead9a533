// The preview page over the media device: paging between both ends, the history record of the
// pictures viewed, the entry leaving the list or renamed, the full-size decision, the live
// photo's clip (through a recording player and through libmpv) and the play button's seam.
#include "tests/app/preview/preview_test_support.h"

#include "app/pages/file/file_events.h"
#include "app/pages/preview/live_photo_views.h"
#include "app/pages/preview/preview_action_bar.h"
#include "app/pages/preview/preview_entry_view.h"
#include "app/pages/preview/zoomable_image_view.h"
#include "app/pages/video_player/player_events.h"
#include "nas_core/state/kit_event_bus.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_video_player/clip/mpv_clip_player.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "tests/support/fake_device/history_endpoints.h"

#include <QLabel>
#include <QPushButton>

#include <ostream>

namespace {

using namespace preview_test;

// Adds what the tests of the whole page share: a list of three served pictures and the text of the
// toast now showing. The deletion tests and the libmpv test derive from it and inherit both.
class PreviewPageTest : public PreviewTest {
protected:
    // Each file is served before its entry joins the list, so the page can load whichever one it
    // turns to. The order is fixed: a, b and c stand at the indexes 0, 1 and 2 that the paging
    // tests count on.
    QList<PlayerEntry> threePictures()
    {
        QList<PlayerEntry> list;
        for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
            serve(QStringLiteral("/samples/") + name, jpeg(QSize(320, 200)));
            list.append(fileEntry(QStringLiteral("/samples/") + name));
        }
        return list;
    }

    // With no toast up this gives an empty string, so a test that expects a message fails on the
    // comparison instead of dereferencing null.
    QString toastText() const
    {
        const QLabel* shown = dialogs->toasts()->current();
        return shown != nullptr ? shown->text() : QString();
    }
};

TEST_F(PreviewPageTest, PagesBetweenBothEndsAndResetsTheRotation)
{
    PreviewPage* page = open(threePictures(), 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("a.jpg"));
    // isVisibleTo asks whether the button would show if the page did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(page->nextButton()->isVisibleTo(page));

    // At index 0 there is nothing to go back to: the step is refused with a toast and the index
    // stays, with no wrap to the last entry.
    page->previous();
    EXPECT_EQ(toastText(), QStringLiteral("On the first one"));
    EXPECT_EQ(page->player().currentIndex.value(), 0);

    // A quarter turn, minus pi/2 in radians. It has to differ from 0, or the reset checked after
    // the step would prove nothing.
    page->player().rotation = -1.5707963267948966;
    page->next();
    EXPECT_EQ(page->player().currentIndex.value(), 1);
    EXPECT_EQ(page->player().rotation.value(), 0.0) << "a step resets the rotation";
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(page->currentView()->entry(), page->player().items.value().at(1)) << "only the current entry's view is built";
    page->next();
    clock.advance(std::chrono::seconds(2));
    // The index is already 2, the last of three, so this step is refused as the one at the start
    // was: the index stays and the toast names the other end.
    page->next();
    EXPECT_EQ(page->player().currentIndex.value(), 2);
    EXPECT_EQ(toastText(), QStringLiteral("On the last one"));

    // The picture arrives fitted inside the view.
    ASSERT_TRUE(waitUntil([&] { return page->currentView()->image() != nullptr && page->currentView()->image()->hasImage(); }));
}

TEST_F(PreviewPageTest, AListOfOneShowsNoArrows)
{
    serve(QStringLiteral("/samples/one.jpg"), jpeg(QSize(100, 100)));
    PreviewPage* page = open({fileEntry(QStringLiteral("/samples/one.jpg"))}, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->nextButton()->isVisibleTo(page));
    EXPECT_FALSE(page->previousButton()->isVisibleTo(page));
}

// The list is a, the video, b, c. The steps visit video, b, video and a after the opening picture,
// so the expected record is a, b, a: the video leaves no trace, the return to a is kept as a
// second entry, and c is absent because it was not reached.
TEST_F(PreviewPageTest, SendsThePicturesViewedWithRepeatsWhenItCloses)
{
    QList<PlayerEntry> list = threePictures();
    list.insert(1, fileEntry(QStringLiteral("/sample.mp4"), 1000, QStringLiteral("VIDEO")));
    PreviewPage* page = open(list, 0);
    ASSERT_NE(page, nullptr);
    page->next(); // the video: not a picture viewed, and no bar
    EXPECT_EQ(page->actionBar(), nullptr);
    page->next();
    page->previous();
    page->previous();
    bool refreshed = false;
    QObject context;
    // Subscribed before the click, so an event fired while the page closes is not missed. The
    // handler writes to a local by reference and must not run once the test body has returned.
    KitEventBus::on<LatePageRefreshEvent>(&context, [&refreshed](const LatePageRefreshEvent&) { refreshed = true; });
    page->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return refreshed; }));
    const std::vector<RecordedRequest> sent = requestsFor("/orvanas/misc/addToHistory");
    // Exactly one request: the whole visit is sent together on closing, not picture by picture
    // while paging.
    ASSERT_EQ(sent.size(), 1U);
    const auto body = nlohmann::ordered_json::parse(sent.front().body);
    EXPECT_EQ(body["type"], "picture");
    std::vector<std::string> paths;
    for (const auto& record : body["pictureL"]) {
        paths.push_back(record["absolute_path"].get<std::string>());
        EXPECT_EQ(record["path_uname"], "U1000");
    }
    EXPECT_EQ(paths, (std::vector<std::string> {"/samples/a.jpg", "/samples/b.jpg", "/samples/a.jpg"}));
}

TEST_F(PreviewPageTest, DeletingTheOnlyEntryCloses)
{
    serve(QStringLiteral("/samples/only.jpg"), jpeg(QSize(100, 100)));
    PreviewPage::Services given = services();
    // Answers the confirmation with yes at once, so no dialog waits for a tap.
    given.player.confirm = [](QString, QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
    QStringList removed;
    // Stands in for the device: it notes the path and announces the removal on the event bus,
    // deleting nothing. The path is taken by value so that it lives in the coroutine's own frame.
    given.player.removeFile = [&removed](QString path) -> QCoro::Task<> {
        removed.append(path);
        NasEventBus::fire(FileRemoveEvent({path}));
        co_return;
    };
    PreviewPage* page = open({fileEntry(QStringLiteral("/samples/only.jpg"))}, 0, true, given);
    ASSERT_NE(page, nullptr);
    page->onAction(FileAction(QString(), QString(), FileActionType::delete_));
    // With its single entry gone the page has no neighbour to turn to, so it takes its dialog
    // away. The wait is needed because the deletion runs through coroutines.
    ASSERT_TRUE(waitUntil([&] { return !dialogs->isOpen(PreviewPage::dialogTag); }));
    // Comparing the whole list also shows that the removal was asked for once.
    EXPECT_EQ(removed, QStringList {QStringLiteral("/samples/only.jpg")});
}

// The event carries the old full path but just the new name, so the page has to keep the folder:
// /samples/b.jpg with beach.jpg becomes /samples/beach.jpg. Both checks follow the event without a
// wait, so the title and the list entry must be updated while it is being delivered.
TEST_F(PreviewPageTest, ARenameUpdatesTitleAndPath)
{
    PreviewPage* page = open(threePictures(), 1);
    ASSERT_NE(page, nullptr);
    NasEventBus::fire(FileRenameEvent({QStringLiteral("/samples/b.jpg")}, QStringLiteral("beach.jpg")));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("beach.jpg"));
    EXPECT_EQ(page->player().items.value().at(1).playable()->absolutePath(), QStringLiteral("/samples/beach.jpg"));
}

TEST_F(PreviewPageTest, LookAtFullSizeLeavesTheBarAndLoadsTheFile)
{
    // Exactly 1,024,000 bytes, the smallest size that counts as large. One byte less would load
    // the file itself at once, and the bar would have no full-size action to tap.
    serve(QStringLiteral("/samples/large.jpg"), jpeg(QSize(640, 480), 1'024'000));
    PreviewPage* page = open({fileEntry(QStringLiteral("/samples/large.jpg"), 1'024'000)}, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->currentView()->isDecided(); }));
    EXPECT_EQ(page->currentView()->shownSource().quality, ImageQuality::high);
    // Asks the page for its bar on each call, because the tap below replaces the bar's contents
    // and a pointer kept from before could be stale.
    const auto offered = [&] {
        for (const FileAction& action : page->actionBar()->actions()) {
            if (action.type() == FileActionType::lookOrigin) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(offered());
    // Through the bar's own button: the rebuild must not free the action being handled.
    page->actionBar()->tap(FileActionType::lookOrigin);
    EXPECT_TRUE(waitUntil([&] { return !offered(); }));
    EXPECT_EQ(page->currentView()->shownSource().quality, ImageQuality::origin);
    ASSERT_TRUE(waitUntil([&] { return page->currentView()->image()->hasImage(); }));

    page->actionBar()->tap(FileActionType::zoomIn);
    // A zoom step runs for 150 ms on this clock, so 200 ms carries it past its end. One step in
    // from 1.0 gives 1.3.
    clock.advance(std::chrono::milliseconds(200));
    EXPECT_DOUBLE_EQ(page->currentView()->image()->scale(), 1.3);
}

// Choosing full size for one large picture must not carry over to the next. Both files are exactly
// at the size limit, so each starts from its thumbnail and offers full size.
TEST_F(PreviewPageTest, TheFullSizeChoiceStaysWithItsPicture)
{
    QList<PlayerEntry> list;
    for (const QString& name : {QStringLiteral("big1.jpg"), QStringLiteral("big2.jpg")}) {
        serve(QStringLiteral("/samples/") + name, jpeg(QSize(640, 480), 1'024'000));
        list.append(fileEntry(QStringLiteral("/samples/") + name, 1'024'000));
    }
    PreviewPage* page = open(list, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->currentView()->isDecided(); }));
    page->actionBar()->tap(FileActionType::lookOrigin);
    ASSERT_TRUE(waitUntil([&] { return page->currentView()->shownSource().quality == ImageQuality::origin; }));
    EXPECT_TRUE(page->isOrigin());

    page->next();
    EXPECT_FALSE(page->isOrigin()) << "the next picture decides for itself";
    // Read straight after the step and again once the view has decided: the first catches a choice
    // carried over for a moment, which would already have started loading the whole file.
    EXPECT_EQ(page->currentView()->shownSource().quality, ImageQuality::high) << "not loaded whole at once";
    ASSERT_TRUE(waitUntil([&] { return page->currentView()->isDecided(); }));
    EXPECT_EQ(page->currentView()->shownSource().quality, ImageQuality::high) << "a large picture shows its thumbnail";
    ASSERT_TRUE(waitUntil([&] { return page->actionBar() != nullptr; }));
    bool offered = false;
    for (const FileAction& action : page->actionBar()->actions()) {
        offered = offered || action.type() == FileActionType::lookOrigin;
    }
    EXPECT_TRUE(offered) << "full size is offered again";
    // Lets queued work run before the requests are read. Looking too early could miss a request
    // that was still about to go out.
    drainEvents();
    for (const RecordedRequest& request : media->requests()) {
        // Both halves are needed: the first picture was rightly asked for under the same prefix,
        // so the ending picks out the second one. Requests for its thumbnail go to another path
        // and do not count.
        const bool whole = request.path.find("/orvanas/fs/file/") == 0 && request.path.ends_with("big2.jpg");
        EXPECT_FALSE(whole) << "the second picture's file was asked for whole: " << request.target;
    }
}

// One route to a deletion: the page opens at start, replays steps, and deletes what it then shows.
// The deleted name is not an input but a check that the steps led where the row says.
struct DeleteCase {
    const char* name;
    int start;
    const char* steps; // "n" next, "p" previous
    const char* deleted;
    const char* shownAfter;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const DeleteCase& row, std::ostream* out)
{
    *out << row.name;
}

// Mixes in WithParamInterface instead of TestWithParam, because the page fixture already brings
// the test base class and a second copy of it would be ambiguous.
class PreviewDeleteTest : public PreviewPageTest, public ::testing::WithParamInterface<DeleteCase> {};

// The entry after the deleted one takes its place; if the last one goes, the one before it shows.
// From 3, "pp" reaches b at index 1; the list becomes a, c, d and c now stands at 1. Deleting d at
// index 3 leaves that index past the end, so c at 2 shows.
TEST_P(PreviewDeleteTest, TheNeighbourOfTheDeletedEntryShows)
{
    const DeleteCase& row = GetParam();
    QList<PlayerEntry> list;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
        const QString path = QStringLiteral("/samples/") + QLatin1String(name);
        serve(path, jpeg(QSize(64, 48)));
        list.append(fileEntry(path));
    }
    PreviewPage::Services given = services();
    given.player.confirm = [](QString, QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
    // The removal reaches the page through the event, as it would for a file deleted elsewhere;
    // the stub itself leaves the page's list alone.
    given.player.removeFile = [](QString path) -> QCoro::Task<> {
        NasEventBus::fire(FileRemoveEvent({path}));
        co_return;
    };
    PreviewPage* page = open(list, row.start, true, given);
    ASSERT_NE(page, nullptr);
    for (const char* step = row.steps; *step != '\0'; ++step) {
        if (*step == 'n') {
            page->next();
        } else {
            page->previous();
        }
    }
    // The deletion acts on the entry shown, so a row with wrong steps stops here instead of
    // deleting another file.
    ASSERT_EQ(page->titleLabel()->text(), QLatin1String(row.deleted));
    page->onAction(FileAction(QString(), QString(), FileActionType::delete_));
    ASSERT_TRUE(waitUntil([&] { return page->player().items.value().size() == 3; }));
    // The list may shrink before the rest of the page has followed. Draining the queue lets the
    // title, view and index settle before they are compared with one another.
    drainEvents();

    // An empty entry gives an empty name, so the comparison fails with a message instead of
    // following a null pointer.
    const auto nameOf = [](const PlayerEntry& entry) { return entry ? entry.playable()->fileName() : QString(); };
    EXPECT_EQ(page->titleLabel()->text(), QLatin1String(row.shownAfter));
    EXPECT_EQ(nameOf(page->currentView()->entry()), QLatin1String(row.shownAfter));
    EXPECT_EQ(nameOf(page->player().currentItem()), QLatin1String(row.shownAfter)) << "the list's current entry is the one shown";
    const int index = page->player().currentIndex.value();
    // value() returns a default entry for an index out of range, which nameOf turns into an empty
    // name; at() would stop the program on a stale index.
    EXPECT_EQ(nameOf(page->player().items.value().value(index)), QLatin1String(row.shownAfter));

    // Paging goes on from there.
    if (index > 0) {
        // A step away and back must return to the same entry. Three entries are left, so an index
        // above 0 has one before it and index 0 has one after it: neither branch runs into an end.
        page->previous();
        page->next();
    } else {
        page->next();
        page->previous();
    }
    EXPECT_EQ(page->titleLabel()->text(), QLatin1String(row.shownAfter));
}

// The rows reach first, middle and last entries by paging as well as by opening on them, since an
// index that lags behind the steps would show up only after paging. "pn" from 3 goes to 2 and back
// to 3, deletes d and expects c. The names become test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paging, PreviewDeleteTest,
    ::testing::Values(DeleteCase {"FirstReachedBack", 2, "pp", "a.jpg", "b.jpg"},
        DeleteCase {"FirstReachedBackFromTheLast", 3, "ppp", "a.jpg", "b.jpg"},
        DeleteCase {"SecondReachedBack", 3, "pp", "b.jpg", "c.jpg"},
        DeleteCase {"LastReachedForward", 0, "nnn", "d.jpg", "c.jpg"},
        DeleteCase {"LastReachedBackAndForth", 3, "pn", "d.jpg", "c.jpg"},
        DeleteCase {"MiddleReachedForward", 0, "nn", "c.jpg", "d.jpg"},
        DeleteCase {"FirstWhereItOpened", 0, "", "a.jpg", "b.jpg"},
        DeleteCase {"LastWhereItOpened", 3, "", "d.jpg", "c.jpg"}),
    [](const ::testing::TestParamInfo<DeleteCase>& tested) { return std::string(tested.param.name); });

TEST_F(PreviewPageTest, ThePicturesViewedJoinTheDevicesRecentHistory)
{
    // Gives the fake device its history calls for the length of the test, so what the page posts
    // can be read back as the device lists it.
    const HistoryEndpoints history(*media);
    QList<PlayerEntry> list = threePictures();
    PreviewPage* page = open(list, 0);
    ASSERT_NE(page, nullptr);
    page->next();
    page->previous();
    page->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !requestsFor("/orvanas/misc/addToHistory").empty(); }));
    // The request is recorded when it arrives, before its answer is back. Waiting until nothing is
    // in flight lets the post finish before the history is asked for.
    ASSERT_TRUE(waitUntil([] { return NasHttpClient::current()->requestsInFlight() == 0; }));

    auto asking = NasMisc::getHistory(0, 30);
    // Runs the event loop until the coroutine ends, so the test body can use the answer as a plain
    // value.
    const auto answer = QCoro::waitFor(std::move(asking));
    ASSERT_TRUE(answer.status);
    ASSERT_FALSE(answer.data.list().isEmpty());
    const SdkRecentHistoryItem newest = answer.data.list().front();
    EXPECT_EQ(newest.type(), 4) << "a picture entry, newest first";
    QStringList paths;
    for (const SdkRecentHistoryPicture& picture : newest.pictureL()) {
        paths << picture.absolutePath();
        EXPECT_EQ(picture.uname(), QStringLiteral("U1000"));
    }
    // The order and the repeated a.jpg must survive the way through the device: the steps were a,
    // b and back to a.
    EXPECT_EQ(paths, (QStringList {QStringLiteral("/samples/a.jpg"), QStringLiteral("/samples/b.jpg"), QStringLiteral("/samples/a.jpg")}));
}

// The picture loaded and the flag reported are separate results. A GIF loads its original yet
// reports false, while a HEIC shows the high quality picture and reports true.
struct FullSizeCase {
    const char* name;
    QString path;
    qint64 size;
    bool timeline;     // a timeline photo: its size is asked of the device
    bool failedAnswer; // the device's answer fails
    bool onDisk;       // the full-size file is in the cache already
    ImageQuality shown;
    std::optional<bool> reported; // the last report
};

class PreviewFullSizeTest : public PreviewTest, public ::testing::WithParamInterface<FullSizeCase> {};

// Tests the entry's view by itself, without a page: the callback records what the page would be
// told.
TEST_P(PreviewFullSizeTest, DecidesWhichPictureToLoad)
{
    const FullSizeCase& row = GetParam();
    PreviewViewServices given = services().view;
    // Answers the size question from the row. A failed answer carries no data, so the view has to
    // decide without knowing the size.
    given.fileInfo = [row](QString, std::optional<QString>) -> QCoro::Task<SdkResponse<SdkSearchFileItem>> {
        SdkResponse<SdkSearchFileItem> answer;
        answer.status = !row.failedAnswer;
        if (!row.failedAnswer) {
            answer.data = SdkSearchFileItem(nlohmann::ordered_json {{"file_size", row.size}});
        }
        co_return answer;
    };
    PlayerEntry entry;
    if (row.timeline) {
        // The timeline entry is made without a size, so the row's size can reach the view just
        // through the fileInfo answer.
        entry = photoEntry(row.path);
    } else {
        entry = fileEntry(row.path, row.size);
    }
    if (row.onDisk) {
        // Puts a file where the cache looks for this picture's original, before the view exists to
        // look for it. The small JPEG does not match the row's 9,000,000 bytes, and need not: what
        // decides is that the file is there.
        ImageSource whole {QStringLiteral("U1000"), row.path, ImageQuality::origin, QString()};
        const QString file = pictures->fileOf(whole);
        QDir().mkpath(QFileInfo(file).path());
        // Local to this block, so it is flushed and closed before the view is built.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(jpeg(QSize(10, 10)));
    }
    // Declared before the view, whose callback writes to it, and so destroyed after it. It stays
    // empty if no report comes, which differs from a report of false.
    std::optional<bool> reported;
    PreviewEntryView view(entry, given, [&reported](bool shown) { reported = shown; }, false, window.get());
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.isDecided(); }));
    EXPECT_EQ(view.shownSource().quality, row.shown);
    EXPECT_EQ(reported, row.reported);
}

// Below 1,024,000 bytes the original loads; from that size on, the high quality picture does. The
// other rows are exceptions: a GIF loads its original even at 50,000,000 bytes, a HEIC does not
// even at 10, and a failed size counts as small. DiskHit and RawLarge share one size and differ in
// the outcome: a cached original is used whatever its size.
INSTANTIATE_TEST_SUITE_P(Entries, PreviewFullSizeTest,
    ::testing::Values(
        FullSizeCase {"JustBelow", QStringLiteral("/s/a.jpg"), 1'023'999, false, false, false, ImageQuality::origin, true},
        FullSizeCase {"AtTheLimit", QStringLiteral("/s/a.jpg"), 1'024'000, false, false, false, ImageQuality::high, false},
        FullSizeCase {"Gif", QStringLiteral("/s/a.gif"), 50'000'000, false, false, false, ImageQuality::origin, false},
        FullSizeCase {"Heic", QStringLiteral("/s/a.HEIC"), 10, false, false, false, ImageQuality::high, true},
        FullSizeCase {"TimelineSmall", QStringLiteral("/s/t.jpg"), 500, true, false, false, ImageQuality::origin, true},
        FullSizeCase {"TimelineLarge", QStringLiteral("/s/t.jpg"), 5'000'000, true, false, false, ImageQuality::high, false},
        FullSizeCase {"FailedSize", QStringLiteral("/s/t.jpg"), 5'000'000, true, true, false, ImageQuality::origin, true},
        FullSizeCase {"DiskHit", QStringLiteral("/s/big.jpg"), 9'000'000, false, false, true, ImageQuality::origin, true},
        FullSizeCase {"RawLarge", QStringLiteral("/s/a.dng"), 9'000'000, false, false, false, ImageQuality::high, false}),
    [](const ::testing::TestParamInfo<FullSizeCase>& tested) { return std::string(tested.param.name); });

TEST_F(PreviewPageTest, HoveringTheBadgePlaysTheClipMutedAndTheFadeFollows)
{
    serve(QStringLiteral("/samples/live.jpg"), jpeg(QSize(100, 100)));
    // The owner differs from the usual U1000, so a clip address built from the signed-in user's
    // name would be noticed.
    PreviewPage* page = open({fileEntry(QStringLiteral("/samples/live.jpg"), 100, QStringLiteral("PIC"), true, QStringLiteral("U1001"))}, 0);
    ASSERT_NE(page, nullptr);
    PlayerHasLivpWidget* badge = page->currentView()->badge();
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(fakePlayer, nullptr);
    badge->pointerEntered();
    ASSERT_EQ(fakePlayer->played.size(), 1);
    EXPECT_TRUE(fakePlayer->lastMuted);
    EXPECT_EQ(fakePlayer->played.front().path(), QStringLiteral("/orvanas/media/play/U1001/samples/live.jpg.livp.mov"))
        << "the clip is the owner's";
    EXPECT_EQ(page->currentView()->livePhoto()->clipOpacityTarget(), 0.0) << "not before frames flow";
    fakePlayer->setFlow(true, false);
    // Reads the opacity the fade is heading for, not the present one, so the test need not wait
    // for the fade to run.
    EXPECT_EQ(page->currentView()->livePhoto()->clipOpacityTarget(), 1.0);
    badge->pointerLeft();
    EXPECT_EQ(fakePlayer->stops, 1);
    EXPECT_EQ(page->currentView()->livePhoto()->clipOpacityTarget(), 0.0);
}

TEST_F(PreviewPageTest, TheClipCoversOnlyItsPictureAndLeavesTheBackdropAround)
{
    serve(QStringLiteral("/samples/live.jpg"), jpeg(QSize(100, 100)));
    PreviewPage* page = open({fileEntry(QStringLiteral("/samples/live.jpg"), 100, QStringLiteral("PIC"), true)}, 0);
    ASSERT_NE(page, nullptr);
    PlayerNewLivePhotosWidget* live = page->currentView()->livePhoto();
    ASSERT_NE(live, nullptr);
    ASSERT_NE(fakePlayer, nullptr);
    live->resize(800, 400);
    EXPECT_EQ(live->clipView()->geometry(), live->rect()) << "all of it while the clip's shape is unknown";
    fakePlayer->setVideoSize(QSize(300, 400));
    // The height is the tighter side: 300 x 400 fits 800 x 400 unscaled, and the spare 500 of
    // width is split into 250 on either side.
    EXPECT_EQ(live->clipView()->geometry(), QRect(250, 0, 300, 400));
    live->resize(600, 1000);
    // Now the width limits it: 600 / 300 doubles the clip to 600 x 800, leaving 100 above and
    // below. The area must be worked out again on a resize, not just when the clip's size changes.
    EXPECT_EQ(live->clipView()->geometry(), QRect(0, 100, 600, 800));
    fakePlayer->setVideoSize(QSize());
    // An empty size after a known one must not bring back the full area, which would cover the
    // backdrop.
    EXPECT_EQ(live->clipView()->geometry(), QRect(0, 100, 600, 800)) << "kept as the clip ends";
}

// The smaller of the two ratios sets the scale, and the rest is halved. 1920 x 1080 in 960 x 1000
// is scaled by 0.5 to 960 x 540, with (1000 - 540) / 2 = 230 above. In the second row the area's
// own corner is added: 10 + (1000 - 540) / 2 = 240.
TEST(LiveClipArea, IsCentredAndAsLargeAsFits)
{
    EXPECT_EQ(PlayerNewLivePhotosWidget::clipArea(QSize(1920, 1080), QRect(0, 0, 960, 1000)), QRect(0, 230, 960, 540));
    EXPECT_EQ(PlayerNewLivePhotosWidget::clipArea(QSize(1080, 1920), QRect(10, 20, 1000, 960)), QRect(240, 20, 540, 960));
    // A clip of unknown size gets the whole area, and an empty area gives an empty result.
    EXPECT_EQ(PlayerNewLivePhotosWidget::clipArea(QSize(), QRect(0, 0, 50, 50)), QRect(0, 0, 50, 50));
    EXPECT_EQ(PlayerNewLivePhotosWidget::clipArea(QSize(4, 3), QRect()), QRect());
}

// The clip's pictures need a display (the libmpv video widget): run under Xvfb.
class PreviewLivePhotoXvfb : public PreviewPageTest {};

TEST_F(PreviewLivePhotoXvfb, PlaysItsClipThroughLibmpv)
{
    PreviewPage::Services given = services();
    MpvOptions options;
    // Null outputs let the clip run without a sound device and without drawing its frames; the
    // timing and the player's states are still real.
    options.set(QStringLiteral("ao"), QStringLiteral("null"));
    options.set(QStringLiteral("vo"), QStringLiteral("null"));
    // The options are copied into the factory, so it does not depend on the local when the page
    // asks for a player.
    given.clipPlayer = [options] { return std::make_unique<MpvClipPlayer>(options); };
    PreviewPage* page = open({fileEntry(QStringLiteral("/live.jpg"), 10'000, QStringLiteral("PIC"), true)}, 0, true, given);
    ASSERT_NE(page, nullptr);
    PlayerHasLivpWidget* badge = page->currentView()->badge();
    ASSERT_NE(badge, nullptr);
    badge->pointerEntered();
    // Both are needed: a clip may count as playing while it still waits for data, and the picture
    // fades in only once frames flow.
    ASSERT_TRUE(waitUntil([&] { return page->livp().isPlaying.value() && !page->livp().isBuffering.value(); }));
    EXPECT_EQ(page->livp().player()->volume(), 0.0);
    EXPECT_EQ(page->currentView()->livePhoto()->clipOpacityTarget(), 1.0);
    EXPECT_FALSE(requestsFor("/orvanas/media/play/U1000/live.jpg.livp.mov").empty());
    badge->pointerLeft();
    // The real player may report its stop later than the call, so this is waited for; the
    // recording player's test can check at once.
    ASSERT_TRUE(waitUntil([&] { return !page->livp().isPlaying.value(); }));
    EXPECT_EQ(page->currentView()->livePhoto()->clipOpacityTarget(), 0.0);
}

// No video is played: the fixture records what the page hands over. The button must pass on the
// list's own entry and a start position of 0.
TEST_F(PreviewPageTest, ThePlayButtonOpensThePlayerSeam)
{
    PreviewPage* page = open({fileEntry(QStringLiteral("/sample.mp4"), 1000, QStringLiteral("VIDEO"))}, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->currentView()->playButton(), nullptr);
    page->currentView()->playButton()->click();
    EXPECT_EQ(playerOpened, page->player().items.value().front());
    EXPECT_EQ(playerStart, 0);
}

} // namespace
