// The shared media list: next and previous video at both ends, mixed lists, the media-library
// mode, titles, renames and removals, the deletion of a chat message and the previewer's menu
// actions. Total everywhere: nothing outside the list ever comes back.
#include "app/pages/video_player/player_sdk.h"

#include "app/pages/file/file_events.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include "nas_core/format/fix_auto_lines.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <numbers>

#include <ostream>

namespace {

using Json = nlohmann::ordered_json;

PlayerEntry video(const char* path, Json extra = Json::object())
{
    Json json {{"absolute_path", path}, {"file_name", QString::fromUtf8(path).section(QLatin1Char('/'), -1).toStdString()},
        {"file_type", "VIDEO"}, {"uname", "U1000"}, {"is_file", true}};
    // Merged last, so the caller can replace a default as well as add a field.
    json.update(extra);
    return std::make_shared<SdkFileItem>(json);
}

// Differs from video() only in the file type, which is what keeps it out of the list of videos.
PlayerEntry picture(const char* path, Json extra = Json::object())
{
    Json json {{"absolute_path", path}, {"file_name", QString::fromUtf8(path).section(QLatin1Char('/'), -1).toStdString()},
        {"file_type", "PIC"}, {"uname", "U1000"}, {"is_file", true}};
    json.update(extra);
    return std::make_shared<SdkFileItem>(json);
}

PlayerEntry film(const char* title, const char* name = "")
{
    // The title and the name are separate, so that a test can leave the title empty and see the
    // name used instead.
    return std::make_shared<SdkFilmsDetailList>(Json {{"title", title}, {"name", name}, {"absolute_path", "/Movies/x.mkv"}});
}

PlayerEntry chat(qint64 itemid, const char* type, const char* path = "/wx/clip.mp4")
{
    // The path and the size sit in the nested image object whatever the message type is. The size,
    // 1234, comes back in the download test.
    return std::make_shared<SdkWxMsgListItem>(
        Json {{"itemid", itemid}, {"msgtype", type}, {"image", {{"absolute_path", path}, {"file_size", 1234}}}});
}

// Runs the task on the event loop to its end.
void run(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

class PlayerSdkTest : public ::testing::Test {
protected:
    // A list shown by an attached previewer on `page`.
    void show(QList<PlayerEntry> list, int page)
    {
        sdk.initPlayer(page, std::move(list));
        // Without an attached view the list has no current entry, so a test that skipped this
        // would get null from currentItem().
        sdk.pageController().attachView();
    }

    // The previewer's view moves to `page` by itself.
    void scrollTo(double page) { sdk.pageController().reportPage(page); }

    PlayerSdk sdk;
};

TEST_F(PlayerSdkTest, ThreeVideosAtBothEndsWithoutWrapping)
{
    const auto a = video("/v/a.mp4");
    const auto b = video("/v/b.mp4");
    const auto c = video("/v/c.mp4");
    show({a, b, c}, 1);
    // Created after show(), so that a jump made while setting up is not counted.
    QSignalSpy jumps(&sdk.pageController(), &PreviewPager::jumpRequested);
    EXPECT_EQ(sdk.currentItem(), b);

    // nextItem() does two things: it returns the entry and asks the pager to jump to its page,
    // here 2. The current entry follows although no real view answers the jump.
    EXPECT_EQ(sdk.nextItem(), c);
    ASSERT_EQ(jumps.size(), 1);
    EXPECT_EQ(jumps.last().at(0).toInt(), 2);
    EXPECT_EQ(sdk.currentItem(), c);
    EXPECT_TRUE(sdk.isPlayerLast());
    // The last video has nothing to move on to, which is what tells the player to stop there.
    EXPECT_FALSE(sdk.movesOnAtEnd());
    EXPECT_EQ(sdk.nextItem(), c) << "no wrap-around at the last video";

    // The fraction is dropped, not rounded; rounding 0.6 would give page 1.
    scrollTo(0.6); // half-way: still on page 0
    EXPECT_EQ(sdk.currentItem(), a);
    EXPECT_TRUE(sdk.isPlayerFirst());
    EXPECT_EQ(sdk.prevItem(), a) << "no wrap-around at the first video";
    EXPECT_TRUE(sdk.movesOnAtEnd());
}

TEST_F(PlayerSdkTest, AMixedListStepsOverPictures)
{
    const auto p0 = picture("/p/0.jpg");
    const auto v1 = video("/v/1.mp4");
    const auto p2 = picture("/p/2.jpg");
    const auto v3 = video("/v/3.mp4");
    const auto p4 = picture("/p/4.jpg");
    show({p0, v1, p2, v3, p4}, 0);
    // Pictures are left out and the order is kept, so the two videos stand at pages 1 and 3 of the
    // list but at 0 and 1 here.
    EXPECT_EQ(sdk.videoItems(), (QList<PlayerEntry> {v1, v3}));

    EXPECT_EQ(sdk.nextItem(), v1) << "from a picture: the first video";
    EXPECT_EQ(sdk.currentItem(), v1);
    // From page 1 to page 3: the picture between them is stepped over.
    EXPECT_EQ(sdk.nextItem(), v3);
    EXPECT_EQ(sdk.currentItem(), v3);
    EXPECT_TRUE(sdk.isPlayerLast()) << "the last video, though a picture follows";
    // A picture is not among the videos, so on its page the list is neither at the first nor at
    // the last of them, even though this is the last page.
    scrollTo(4);
    EXPECT_FALSE(sdk.isPlayerLast());
    EXPECT_FALSE(sdk.isPlayerFirst());
}

TEST_F(PlayerSdkTest, ChatVideosAreVideosAndChatPicturesAreNot)
{
    // Both messages have the same .mp4 path, so the message type decides and not the file's
    // extension.
    const auto clip = chat(1, "video");
    const auto image = chat(2, "image");
    show({clip, image}, 0);
    EXPECT_EQ(sdk.videoItems(), QList<PlayerEntry> {clip});
}

TEST_F(PlayerSdkTest, TheMediaLibraryModeFollowsItsOwnIndex)
{
    const auto f0 = film("Zero");
    const auto f1 = film("One");
    const auto f2 = film("", "two.mkv");
    // Set before initPlayer(), which leaves it as it is; the page given there, 0, does not decide
    // the entry in this mode.
    sdk.tempPlayerPosterIndex = 1;
    sdk.initPlayer(0, {f0, f1, f2}, true);
    scrollTo(0);
    EXPECT_EQ(sdk.currentItem(), f1) << "whatever page the previewer shows";

    EXPECT_EQ(sdk.nextItem(), f2);
    // The third film has an empty title, so its file name is shown.
    EXPECT_EQ(sdk.titleOverride.value(), QStringLiteral("two.mkv"));
    EXPECT_TRUE(sdk.isPlayerLast());
    EXPECT_FALSE(sdk.movesOnAtEnd());
    // Unlike the previewer's list, which returns the last video again, this mode returns null past
    // either end. The index stays at 2, so the way back below starts from the last film.
    EXPECT_EQ(sdk.nextItem(), nullptr) << "no entry past the end";
    EXPECT_EQ(sdk.tempPlayerPosterIndex, 2);

    EXPECT_EQ(sdk.prevItem(), f1);
    EXPECT_EQ(sdk.prevItem(), f0);
    // Moving in either direction sets the title of the entry moved to.
    EXPECT_EQ(sdk.titleOverride.value(), QStringLiteral("Zero"));
    EXPECT_EQ(sdk.prevItem(), nullptr) << "none before the start";
    EXPECT_EQ(sdk.tempPlayerPosterIndex, 0);
}

TEST_F(PlayerSdkTest, TotalOnEmptyListsAndIndicesOutside)
{
    // A list that was never filled answers too: null for entries, false for the questions, an
    // empty title.
    EXPECT_EQ(sdk.currentItem(), nullptr);
    EXPECT_EQ(sdk.nextItem(), nullptr);
    EXPECT_EQ(sdk.prevItem(), nullptr);
    EXPECT_FALSE(sdk.isPlayerFirst());
    EXPECT_FALSE(sdk.isPlayerLast());
    EXPECT_FALSE(sdk.movesOnAtEnd());
    EXPECT_EQ(sdk.currentTitle(), QString());

    // A list can have entries and still no video; the next video is then null, not the picture.
    show({picture("/p/0.jpg")}, 0);
    EXPECT_EQ(sdk.nextItem(), nullptr) << "no video entry";
    // Page 7 lies outside the single entry. The result is null and not the nearest entry.
    scrollTo(7);
    EXPECT_EQ(sdk.currentItem(), nullptr);
    sdk.pageController().detachView();
    EXPECT_EQ(sdk.currentItem(), nullptr) << "no previewer shows the list";

    // Index 5 in a list of one film: the steps in both directions give null as well and do not
    // bring the index back inside.
    sdk.tempPlayerPosterIndex = 5;
    sdk.initPlayer(0, {film("A")}, true);
    EXPECT_EQ(sdk.currentItem(), nullptr);
    EXPECT_EQ(sdk.nextItem(), nullptr);
    EXPECT_EQ(sdk.prevItem(), nullptr);
}

TEST_F(PlayerSdkTest, KeepItemOnEndHoldsThePlayer)
{
    show({video("/v/a.mp4"), video("/v/b.mp4")}, 0);
    // Checked first without the flag: a second video follows, so the later false can only come
    // from keepItemOnEnd.
    EXPECT_TRUE(sdk.movesOnAtEnd());
    sdk.keepItemOnEnd = true;
    EXPECT_FALSE(sdk.movesOnAtEnd());
}

// One kind of entry and the title expected for it. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores.
struct TitleCase {
    const char* name;
    PlayerEntry entry;
    QString title;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const TitleCase& row, std::ostream* out)
{
    *out << row.name;
}

class PlayerSdkTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PlayerSdkTitleTest, TheTitleOfEachKind)
{
    // A static function: the title depends on the entry alone and needs no list.
    EXPECT_EQ(PlayerSdk::itemTitle(GetParam().entry), GetParam().title);
}

// File and chat names pass through fixAutoLines, film titles do not. A film without a title falls
// back to its name, and a record of another type or no entry at all gives an empty string instead
// of failing.
INSTANTIATE_TEST_SUITE_P(Entries, PlayerSdkTitleTest,
    ::testing::Values(TitleCase {"file", video("/v/ab.mp4"), FixAutoLines::fixAutoLines(QStringLiteral("ab.mp4"))},
        TitleCase {"chat_message", chat(1, "video", "/wx/x.mp4"), FixAutoLines::fixAutoLines(QStringLiteral("x.mp4"))},
        TitleCase {"film", film("Title", "name.mkv"), QStringLiteral("Title")},
        TitleCase {"film_without_title", film("", "name.mkv"), QStringLiteral("name.mkv")},
        TitleCase {"other_record", std::make_shared<SdkObject>(Json {{"title", "x"}}), QString()},
        TitleCase {"none", nullptr, QString()}),
    [](const ::testing::TestParamInfo<TitleCase>& row) { return std::string(row.param.name); });

TEST_F(PlayerSdkTest, TheChatTitleOfAPath)
{
    // Only what follows the last dot is cut: a.b.mp4 gives a.b. A name without a dot gives an
    // empty title, not the whole name.
    EXPECT_EQ(PlayerSdk::getRobotTitle(QStringLiteral("/wx/a.b.mp4")), FixAutoLines::fixAutoLines(QStringLiteral("a.b")));
    EXPECT_EQ(PlayerSdk::getRobotTitle(QStringLiteral("/wx/noname")), QString());
}

TEST_F(PlayerSdkTest, ARenameChangesTheEntrysNameAndPath)
{
    const auto a = video("/v/old.mp4");
    show({a}, 0);
    // The entry is changed in place and the list keeps the same pointers, so a view learns of the
    // rename only through this signal. It has to come once.
    QSignalSpy changed(&sdk.items, &Observable::changed);
    // The old name is a full path, the new one a bare file name.
    sdk.followRename(QStringLiteral("/v/old.mp4"), QStringLiteral("new.mp4"));
    // The pointer stays good to the end of the test: the rename alters this same object, and the
    // local entry keeps it alive.
    const auto* file = dynamic_cast<SdkFileItem*>(a.playable());
    EXPECT_EQ(file->fileName(), QStringLiteral("new.mp4"));
    // The folder is kept and only the last part of the path is replaced.
    EXPECT_EQ(file->absolutePath(), QStringLiteral("/v/new.mp4"));
    EXPECT_EQ(sdk.renameTitle.value(), QStringLiteral("new.mp4"));
    EXPECT_EQ(sdk.currentTitle(), FixAutoLines::fixAutoLines(QStringLiteral("new.mp4")));
    EXPECT_EQ(changed.size(), 1);

    sdk.followRename(QStringLiteral("/v/absent.mp4"), QStringLiteral("x.mp4"));
    EXPECT_EQ(file->absolutePath(), QStringLiteral("/v/new.mp4")) << "no entry at that path: nothing changes";
}

TEST_F(PlayerSdkTest, RemovalsKeepThePagerInsideTheList)
{
    const auto a = video("/v/a.mp4");
    const auto b = video("/v/b.mp4");
    const auto c = video("/v/c.mp4");
    show({a, b, c}, 1);
    QSignalSpy jumps(&sdk.pageController(), &PreviewPager::jumpRequested);
    QSignalSpy closing(&sdk, &PlayerSdk::closeRequested);

    // The shown entry goes: the one after it shows.
    sdk.followRemoval(QStringLiteral("/v/b.mp4"));
    EXPECT_EQ(sdk.items.value(), (QList<PlayerEntry> {a, c}));
    EXPECT_EQ(sdk.currentItem(), c);
    // The page number stays 1. The list has moved up by one, so that page now holds the entry that
    // followed.
    EXPECT_EQ(sdk.pageIndex.value(), 1);

    // The last of several goes from the last page: the first page shows.
    sdk.followRemoval(QStringLiteral("/v/c.mp4"));
    EXPECT_EQ(sdk.items.value(), QList<PlayerEntry> {a});
    ASSERT_FALSE(jumps.isEmpty());
    // Page 1 no longer exists in a list of one, so the pager has to be told to jump and not merely
    // have its number corrected.
    EXPECT_EQ(jumps.last().at(0).toInt(), 0);
    EXPECT_EQ(sdk.pageIndex.value(), 0);
    EXPECT_TRUE(closing.isEmpty());

    // The only entry goes: the previewer closes.
    sdk.followRemoval(QStringLiteral("/v/a.mp4"));
    EXPECT_TRUE(sdk.items.value().isEmpty());
    // An empty list has no page, which is told by -1; 0 would point at an entry that is not there.
    EXPECT_EQ(sdk.pageIndex.value(), -1);
    EXPECT_EQ(closing.size(), 1);
    // The list is already empty, and a repeated removal must not ask for the closing a second
    // time.
    sdk.followRemoval(QStringLiteral("/v/a.mp4"));
    EXPECT_EQ(closing.size(), 1) << "an unknown path changes nothing";
}

TEST_F(PlayerSdkTest, TheFileManagersEventsReachTheList)
{
    const auto a = video("/v/a.mp4");
    const auto b = video("/v/b.mp4");
    const auto c = video("/v/c.mp4");
    show({a, b, c}, 0);

    // The event goes through the bus and the test calls no method of the list, so this checks its
    // subscriptions too. The event carries two paths but one new name; giving that name to both
    // files would make them collide.
    NasEventBus::fire(FileRenameEvent({QStringLiteral("/v/a.mp4"), QStringLiteral("/v/b.mp4")}, QStringLiteral("first.mp4")));
    EXPECT_EQ(dynamic_cast<SdkFileItem*>(a.playable())->absolutePath(), QStringLiteral("/v/first.mp4"));
    EXPECT_EQ(dynamic_cast<SdkFileItem*>(b.playable())->absolutePath(), QStringLiteral("/v/b.mp4")) << "only the first path";

    // Here too only the first path is followed, so the third video stays although the event names
    // it.
    NasEventBus::fire(FileRemoveEvent({QStringLiteral("/v/b.mp4"), QStringLiteral("/v/c.mp4")}));
    EXPECT_EQ(sdk.items.value(), (QList<PlayerEntry> {a, c}));
    // For the list a move is a removal: the file is no longer where the entry says, wherever it
    // went.
    NasEventBus::fire(FileMoveEvent({QStringLiteral("/v/c.mp4")}, QStringLiteral("/elsewhere")));
    EXPECT_EQ(sdk.items.value(), QList<PlayerEntry> {a});
    // No source path at all: the first path must not be read without looking whether there is one.
    NasEventBus::fire(FileMoveEvent({}, QString()));
    NasEventBus::fire(FileRemoveEvent({QStringLiteral("/v/absent.mp4")}));
    EXPECT_EQ(sdk.items.value(), QList<PlayerEntry> {a}) << "a restore without sources and an unknown path change nothing";
}

class PlayerSdkActionTest : public ::testing::Test {
protected:
    // services() runs while sdk is being initialised, so it may use only members declared before
    // sdk.
    PlayerSdkActionTest()
        : sdk(services())
    {
    }

    // Each callback records its call, and where an answer is needed it gives the one the test has
    // set in the fields below. The fields are read at the call, so a test can change them between
    // two actions.
    PlayerSdk::Services services()
    {
        PlayerSdk::Services made;
        // The ids are taken by value, so they live in the coroutine itself. The captured fixture
        // pointer lives in the lambda, which therefore has to exist as long as the call runs.
        made.removeMessages = [this](QList<qint64> ids) -> QCoro::Task<SdkDummyResponse> {
            removed.append(ids);
            co_return SdkDummyResponse {removeAccepted, removeAccepted ? QString() : QStringLiteral("MSG_PERMISSION_ERR"),
                QString()};
        };
        made.toast = [this](const QString& text) { toasts << text; };
        made.confirm = [this](QString, QString content) -> QCoro::Task<std::optional<bool>> {
            confirmations << content;
            co_return confirmAnswer;
        };
        made.removeFile = [this](QString path) -> QCoro::Task<> {
            removedFiles << path;
            co_return;
        };
        made.moveFile = [this](QString path) -> QCoro::Task<bool> {
            movedFiles << path;
            co_return moveAnswer;
        };
        made.dropRobotMessage = [this](qint64 itemid) { dropped << itemid; };
        made.refreshRobotPage = [this] { ++robotRefreshes; };
        return made;
    }

    void show(QList<PlayerEntry> list, int index)
    {
        sdk.initPlayer(index, std::move(list));
        // The menu actions take their entry from currentIndex, so it is set along with the page. A
        // test picks another entry by writing it again.
        sdk.currentIndex = index;
        sdk.pageController().attachView();
    }

    FileAction action(FileActionType type) { return FileAction(QString(), QString(), type); }

    bool removeAccepted = true;
    std::optional<bool> confirmAnswer = true;
    bool moveAnswer = true;
    QList<qint64> removed;
    QStringList toasts;
    QStringList confirmations;
    QStringList removedFiles;
    QStringList movedFiles;
    QList<qint64> dropped;
    int robotRefreshes = 0;
    // Declared last, so it is built after the fields its callbacks write to and destroyed before
    // them.
    PlayerSdk sdk;
};

TEST_F(PlayerSdkActionTest, RotateFourTimesReturnsToZero)
{
    show({picture("/p/a.jpg")}, 0);
    const double half = std::numbers::pi / 2;
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i) {
        run(sdk.doFileAction(action(FileActionType::rotate)));
        seen.push_back(sdk.rotation.value());
    }
    // Each turn takes off a quarter, and the third is written as +pi/2, the same angle as -3pi/2.
    // The fourth lands on exactly 0, so nothing adds up over many turns.
    EXPECT_EQ(seen, (std::vector<double> {-half, -std::numbers::pi, half, 0.0}));
    // 1.0 is none of the four quarter positions.
    sdk.rotation = 1.0;
    run(sdk.doFileAction(action(FileActionType::rotate)));
    EXPECT_EQ(sdk.rotation.value(), 0.0) << "any other angle goes back to 0";
}

TEST_F(PlayerSdkActionTest, DownloadsTakeALivePhotosClipAndAChatMessagesFile)
{
    // A live photo is marked by a flag on a picture entry; its file name alone would not tell it
    // apart.
    show({picture("/p/live.jpg", {{"has_livp", true}}), chat(9, "video", "/wx/clip.mp4")}, 0);
    QSignalSpy downloads(&sdk, &PlayerSdk::downloadRequested);
    run(sdk.doFileAction(action(FileActionType::download)));
    sdk.currentIndex = 1;
    run(sdk.doFileAction(action(FileActionType::download)));
    ASSERT_EQ(downloads.size(), 2);
    // For the live photo the clip's path is the picture's path with .livp.mov added, the size is
    // given as 0 and the owner is passed on. The chat message gives the size from its record and
    // no owner.
    EXPECT_EQ(downloads[0].at(0).value<PlayerDownloadRequest>(),
        (PlayerDownloadRequest {QStringLiteral("/p/live.jpg.livp.mov"), true, 0, QStringLiteral("U1000")}));
    EXPECT_EQ(downloads[1].at(0).value<PlayerDownloadRequest>(),
        (PlayerDownloadRequest {QStringLiteral("/wx/clip.mp4"), true, 1234, std::nullopt}));
}

TEST_F(PlayerSdkActionTest, AChatMessageLeavesTheAssistantOnlyWhenMoved)
{
    const auto message = chat(7, "video");
    show({message}, 0);
    // The fake move still records the path when it answers false, so the test can see that the
    // move was asked for and then not completed.
    moveAnswer = false;
    run(sdk.doFileAction(action(FileActionType::move)));
    EXPECT_EQ(movedFiles, QStringList {QStringLiteral("/wx/clip.mp4")});
    EXPECT_TRUE(removed.isEmpty()) << "a cancelled move removes nothing";
    EXPECT_TRUE(dropped.isEmpty());

    moveAnswer = true;
    run(sdk.doFileAction(action(FileActionType::move)));
    // After a completed move the message is removed on the device and dropped from the assistant's
    // page, both by its id.
    EXPECT_EQ(removed, QList<qint64> {7});
    EXPECT_EQ(dropped, QList<qint64> {7});

    // A file that is no chat message is moved and nothing else.
    removed.clear();
    show({video("/v/a.mp4")}, 0);
    run(sdk.doFileAction(action(FileActionType::move)));
    EXPECT_TRUE(removed.isEmpty());
}

TEST_F(PlayerSdkActionTest, DeletingAsksFirstAndTakesTheRightRoad)
{
    show({video("/v/a.mp4"), chat(3, "image")}, 0);
    // The question is asked before anything is touched, so a refusal leaves the file alone.
    confirmAnswer = false;
    run(sdk.doFileAction(action(FileActionType::delete_)));
    EXPECT_TRUE(removedFiles.isEmpty()) << "cancelled: nothing is deleted";

    confirmAnswer = true;
    run(sdk.doFileAction(action(FileActionType::delete_)));
    EXPECT_EQ(removedFiles, QStringList {QStringLiteral("/v/a.mp4")});

    // The fake deletion fires no removal event, so the list still holds both entries and index 1
    // is the chat message.
    sdk.currentIndex = 1;
    run(sdk.doFileAction(action(FileActionType::delete_)));
    // A chat message is deleted by its id through the message service, not by its path like a
    // file.
    EXPECT_EQ(removed, QList<qint64> {3});
    // The cancelled question counts as well. The size is asserted because the next line reads two
    // of the texts by index.
    ASSERT_EQ(confirmations.size(), 3);
    EXPECT_NE(confirmations[1], confirmations[2]) << "a chat message says its deletion is permanent";
}

TEST_F(PlayerSdkActionTest, RemovingAChatMessageOnTheDevice)
{
    const auto first = chat(1, "video");
    const auto second = chat(2, "video");
    show({first, second}, 1);
    QSignalSpy closing(&sdk, &PlayerSdk::closeRequested);

    removeAccepted = false;
    // Called directly, so no question is asked here; that step belongs to the menu action.
    run(sdk.handleWxRemove(second));
    EXPECT_EQ(sdk.items.value().size(), 2) << "refused: nothing changes";
    // A refusal is told to the user, and the entry stays because the message still exists on the
    // device.
    ASSERT_EQ(toasts.size(), 1);

    removeAccepted = true;
    run(sdk.handleWxRemove(second));
    EXPECT_EQ(sdk.items.value(), QList<PlayerEntry> {first});
    // One refresh after two attempts: the refused one did not cause any.
    EXPECT_EQ(robotRefreshes, 1);
    // One toast for the refusal and one for the success.
    EXPECT_EQ(toasts.size(), 2);
    run(sdk.handleWxRemove(first));
    EXPECT_TRUE(sdk.items.value().isEmpty());
    // With the last message gone there is nothing left to show, so the previewer is asked to
    // close.
    EXPECT_EQ(closing.size(), 1);
    // The refused attempt reached the device too, hence the 2 twice.
    EXPECT_EQ(removed, (QList<qint64> {2, 2, 1}));
}

TEST_F(PlayerSdkActionTest, ActionsOnAnEmptyListDoNothing)
{
    QSignalSpy downloads(&sdk, &PlayerSdk::downloadRequested);
    run(sdk.doFileAction(action(FileActionType::download)));
    // With an entry present this would turn the angle to -pi/2; without one it must stay at 0.
    run(sdk.doFileAction(action(FileActionType::rotate)));
    EXPECT_TRUE(downloads.isEmpty());
    EXPECT_EQ(sdk.rotation.value(), 0.0);
}

} // namespace
