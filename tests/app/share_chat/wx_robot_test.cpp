/*
 * Runs tables of cases through the chat page's link, duration, map and selection helpers, then
 * drives the list's view model against a fake device that holds 40 messages. Each table pairs a
 * struct of inputs and expected results with an empty fixture class, one parameterised body and a
 * list of rows. The view-model tests load the list first, since they pick messages by the ids
 * found in it. Those that delete or move then check the model's selection as well as what the
 * device received and still holds. Questions and toasts are collected by the fixture, and consent
 * decides how a question is answered.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/wx_robot/wx_robot_events.h"
#include "app/pages/wx_robot/wx_robot_sdk.h"
#include "app/pages/wx_robot/wx_robot_text.h"
#include "app/pages/wx_robot/wx_robot_view_model.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "tests/support/fake_device/chat_endpoints.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

// ---- texts --------------------------------------------------------------------------------

struct LinkCase {
    // Becomes part of the generated test's name, so it holds letters only and differs from the
    // other rows of its table.
    const char* name;
    QString text;
    QStringList found;  // as written in the text
    QStringList opened; // what a click opens
};

class WxLinkFinder : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WxLinkFinder, FindsWebAndMailAddressesAndOpensSafeOnesOnly)
{
    const LinkCase& links = GetParam();
    QStringList found;
    QStringList opened;
    for (const WxRobotText::FoundLink& link : WxRobotText::findLinks(links.text)) {
        found.append(link.text);
        opened.append(link.url.toString());
        EXPECT_EQ(links.text.mid(link.start, link.length), link.text);
    }
    EXPECT_EQ(found, links.found);
    EXPECT_EQ(opened, links.opened);
}

INSTANTIATE_TEST_SUITE_P(Texts, WxLinkFinder,
    ::testing::Values(
        LinkCase {"trailingPeriod", QStringLiteral("See https://a.com/x."), {QStringLiteral("https://a.com/x")},
            {QStringLiteral("https://a.com/x")}},
        LinkCase {"bareHost", QStringLiteral("go to www.a.com now"), {QStringLiteral("www.a.com")}, {QStringLiteral("http://www.a.com")}},
        LinkCase {"mail", QStringLiteral("write a@b.cn"), {QStringLiteral("a@b.cn")}, {QStringLiteral("mailto:a@b.cn")}},
        LinkCase {"javascript", QStringLiteral("javascript:alert(1)"), {}, {}},
        LinkCase {"fileScheme", QStringLiteral("file:///etc"), {}, {}},
        LinkCase {"upperCase", QStringLiteral("HTTP://A.COM"), {QStringLiteral("HTTP://A.COM")}, {QStringLiteral("http://a.com")}},
        LinkCase {"inBrackets", QStringLiteral("(https://a.com/b)"), {QStringLiteral("https://a.com/b")}, {QStringLiteral("https://a.com/b")}},
        LinkCase {"pastTheSearchedStart", QString(4000, QLatin1Char('x')) + QStringLiteral(" https://late.com"), {}, {}}),
    [](const ::testing::TestParamInfo<LinkCase>& named) { return std::string(named.param.name); });

// A refused text gives no value at all rather than an empty QUrl, so callers have to test the
// optional before they use it. The empty string is refused in the same way as a wrong scheme.
TEST(WxLinkUrls, OnlyWebAndMailSchemesOpen)
{
    EXPECT_EQ(WxRobotText::openableUrl(QStringLiteral("www.a.com")), QUrl(QStringLiteral("http://www.a.com")));
    EXPECT_EQ(WxRobotText::openableUrl(QStringLiteral("https://b.org/x")), QUrl(QStringLiteral("https://b.org/x")));
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "smb://host/share", "", "data:text/html,x"}) {
        EXPECT_FALSE(WxRobotText::openableUrl(QString::fromUtf8(refused)).has_value()) << refused;
    }
    // Pictures have a check of their own: plain http with a port passes, a local file does not.
    EXPECT_TRUE(WxRobotText::loadablePictureUrl(QStringLiteral("http://127.0.0.1:8/p.png")).has_value());
    EXPECT_FALSE(WxRobotText::loadablePictureUrl(QStringLiteral("file:///etc/passwd")).has_value());
}

struct DurationCase {
    qint64 seconds;
    const char* text;
};

class WxTotalDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(WxTotalDuration, ReadsMinutesAndSeconds)
{
    EXPECT_EQ(WxRobotText::totalDuration(GetParam().seconds), QString::fromLatin1(GetParam().text));
}

// Minutes are not carried into hours, so 6000 seconds read 100:00. Both parts are padded to two
// digits: 75 seconds are 1 minute and 15 seconds, 01:15. A negative length reads as zero.
INSTANTIATE_TEST_SUITE_P(Seconds, WxTotalDuration,
    ::testing::Values(DurationCase {125, "02:05"}, DurationCase {3599, "59:59"}, DurationCase {6000, "100:00"},
        DurationCase {0, "00:00"}, DurationCase {-5, "00:00"}, DurationCase {59, "00:59"}, DurationCase {75, "01:15"}),
    [](const ::testing::TestParamInfo<DurationCase>& named) {
        // GoogleTest takes only letters, digits and underscores in these names, so the minus sign
        // is spelled out: -5 becomes minus5, 125 becomes s125.
        return named.param.seconds < 0 ? std::string("minus") + std::to_string(-named.param.seconds)
                                       : std::string("s") + std::to_string(named.param.seconds);
    });

struct MapCase {
    const char* name;
    QString key;
    Json location;
    QString expected; // empty: no map
};

class WxMapUrl : public ::testing::TestWithParam<MapCase> {};

// An empty string is the answer for "no map", so one comparison covers both outcomes. The URL is
// only built and compared as text; nothing is fetched from the loopback addresses.
TEST_P(WxMapUrl, BuildsTheStaticMapOnlyWithAKeyAndValidCoordinates)
{
    WxRobotSdk::MapSettings settings;
    settings.endpoint = QStringLiteral("http://127.0.0.1:9/v3/staticmap");
    settings.markerUrl = QStringLiteral("http://127.0.0.1:9/marker.png");
    settings.mapKey = GetParam().key;
    const WxRobotSdk sdk(settings);
    EXPECT_EQ(sdk.getAmapUrl(SdkWxMsgData(GetParam().location)), GetParam().expected);
}

// Starts with 0123 and repeats it in the middle, which the masking test below relies on.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// The first row fixes the exact format: longitude comes before latitude, and the whole number 116
// is written 116.0 while 39.9 stays as it is. The latitude 1e308 is a finite double, so it has to
// be refused by range and not merely by a test for infinity.
INSTANTIATE_TEST_SUITE_P(Locations, WxMapUrl,
    ::testing::Values(MapCase {"wholeLongitude", kKey, Json {{"longitude", 116}, {"latitude", 39.9}},
                          QStringLiteral("http://127.0.0.1:9/v3/staticmap?scale=2&size=200*150&zoom=17&markers=-1,"
                                         "http://127.0.0.1:9/marker.png,0:116.0,39.9&key=")
                              + kKey},
        MapCase {"noKey", QString(), Json {{"longitude", 116}, {"latitude", 39.9}}, QString()},
        MapCase {"outOfRange", kKey, Json {{"longitude", 116}, {"latitude", 1e308}}, QString()},
        MapCase {"words", kKey, Json {{"longitude", "east"}, {"latitude", "north"}}, QString()},
        MapCase {"missing", kKey, Json::object(), QString()}),
    [](const ::testing::TestParamInfo<MapCase>& named) { return std::string(named.param.name); });

TEST(WxMapKey, IsMaskedInLogs)
{
    WxRobotSdk::MapSettings settings;
    settings.mapKey = kKey;
    // 0123 occurs at positions 0 and 16 of the key, so the masked form may show neither the
    // beginning nor the middle of it.
    EXPECT_FALSE(WxRobotSdk(settings).maskedKey().contains(QStringLiteral("0123")));
    EXPECT_TRUE(WxRobotSdk().settings().mapKey.isEmpty()) << "no key by default";
}

struct MoveCopyCase {
    const char* name;
    std::vector<const char*> kinds;
    bool canMoveOrCopy;
};

class WxCanMoveOrCopy : public ::testing::TestWithParam<MoveCopyCase> {};

// The answer is about the whole selection: one message without a file is enough to refuse it, as
// with an image next to a text.
TEST_P(WxCanMoveOrCopy, OnlyMessagesWithFiles)
{
    QList<SdkWxMsgListItem> messages;
    for (const char* kind : GetParam().kinds) {
        // The list's size before the append serves as the id, so the messages are numbered 0, 1, 2
        // and no two share an id.
        messages.append(SdkWxMsgListItem(Json {{"itemid", messages.size()}, {"msgtype", kind}}));
    }
    EXPECT_EQ(wxCanMoveOrCopy(messages), GetParam().canMoveOrCopy);
}

INSTANTIATE_TEST_SUITE_P(Selections, WxCanMoveOrCopy,
    ::testing::Values(MoveCopyCase {"files", {"image", "video", "emotion", "file"}, true},
        MoveCopyCase {"withText", {"image", "text"}, false}, MoveCopyCase {"withLink", {"link"}, false},
        MoveCopyCase {"withLocation", {"file", "location"}, false}, MoveCopyCase {"withVoice", {"voice"}, false}),
    [](const ::testing::TestParamInfo<MoveCopyCase>& named) { return std::string(named.param.name); });

// ---- the message list against the fake device ---------------------------------------------

class WxRobotTest : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the endpoints are built on the device.
        if (HasFatalFailure()) {
            return;
        }
        chat = std::make_unique<ChatEndpoints>(device, 40);
    }

    // Callers pass just the services their test needs, such as fileMove. The prompts are always
    // replaced by the fixture's, so that questions and toasts can be read back.
    std::unique_ptr<WxRobotViewModel> makeModel(WxRobotViewModel::Services services = {})
    {
        services.prompts = prompts();
        return std::make_unique<WxRobotViewModel>(std::move(services));
    }

    // Gives the id of the first loaded message of a kind, or of a later one when skip is above 0.
    // Only loaded pages are searched. When none matches, the test is marked as failed but goes on
    // with -1.
    qint64 idOfKind(const WxRobotViewModel& model, const QString& kind, int skip = 0) const
    {
        for (const SdkWxMsgListItem& message : model.data()) {
            // skip is counted down only when the kind matches, because && stops at the first false
            // part. With skip 1 the first match lowers it to 0 and the second is returned.
            if (message.msgtype() == kind && skip-- == 0) {
                return message.itemid();
            }
        }
        ADD_FAILURE() << "no message of kind " << kind.toStdString();
        return -1;
    }

    std::vector<Json> removalBodies() const
    {
        std::vector<Json> bodies;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == "/orvanas/zuvevo/removeMsg") {
                // A body that is not JSON is kept as a null value, so the number of bodies still
                // equals the number of removal requests.
                bodies.push_back(request.jsonBody().value_or(Json()));
            }
        }
        return bodies;
    }

    // Built in SetUp, after the base has set itself up, and destroyed before the members of
    // ListTest.
    std::unique_ptr<ChatEndpoints> chat;
};

TEST_F(WxRobotTest, PagesByThirtyOverEveryKind)
{
    const auto model = makeModel();
    await(model->refresh());
    EXPECT_TRUE(model->isLoaded.value());
    EXPECT_EQ(model->getCount(), 30);
    // Collected before loadMore, so each kind has to occur within the first 30 messages. The
    // second page then brings the remaining 10.
    QSet<QString> kinds;
    for (const SdkWxMsgListItem& message : model->data()) {
        kinds.insert(message.msgtype());
    }
    for (const std::string& kind : ChatEndpoints::kinds()) {
        EXPECT_TRUE(kinds.contains(QString::fromStdString(kind))) << kind;
    }
    await(model->loadMore());
    EXPECT_EQ(model->getCount(), 40);
    EXPECT_FALSE(model->hasMore());
}

TEST_F(WxRobotTest, VideoMessagesPointAtAClipTheDeviceHolds)
{
    const auto model = makeModel();
    await(model->refresh());
    await(model->loadMore());
    int videos = 0;
    for (const SdkWxMsgListItem& message : model->data()) {
        if (message.msgtype() != QStringLiteral("video")) {
            continue;
        }
        ++videos;
        // The message's path begins with a slash and is relative to the device's root, so the two
        // are simply joined.
        QFile clip(device.rootPath() + message.absolutePath());
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly)) << message.absolutePath().toStdString();
        // An MP4 file opens with a four-byte box length followed by the letters ftyp, hence bytes
        // 4 to 7. A shorter file gives a shorter slice and fails the comparison.
        const QByteArray head = clip.read(12);
        EXPECT_EQ(head.mid(4, 4), QByteArrayLiteral("ftyp")) << "an MP4 file";
        EXPECT_GT(clip.size(), 1'000);
    }
    // Without this count the loop would pass on a list that has no videos.
    EXPECT_GE(videos, 2);
}

TEST_F(WxRobotTest, AFailedListSaysSo)
{
    // Only one answer is spoiled, so the failure has to show after a single refused request.
    device.misbehave(PathPattern::exact("/orvanas/zuvevo/getList"), Misbehaviour::statusAnswer(500, "{}").times(1));
    const auto model = makeModel();
    await(model->refresh());
    EXPECT_TRUE(model->loadFailed.value());
    EXPECT_EQ(model->getCount(), 0);
}

TEST_F(WxRobotTest, TheSelectAllBoxHasThreeStates)
{
    const auto model = makeModel();
    await(model->refresh());
    EXPECT_EQ(model->selectAllState(), WxRobotViewModel::SelectAll::none);
    model->tapSelectAll();
    EXPECT_EQ(model->selectAllState(), WxRobotViewModel::SelectAll::all);
    model->toggleSelected(model->data().front().itemid());
    EXPECT_EQ(model->selectAllState(), WxRobotViewModel::SelectAll::partly);
    // From the partly selected state, here 29 of 30, a tap clears the selection instead of
    // completing it.
    model->tapSelectAll();
    EXPECT_EQ(model->selectAllState(), WxRobotViewModel::SelectAll::none);
}

TEST_F(WxRobotTest, ABulkDeleteSendsTheIdsInSelectionOrderAndReloadsOnce)
{
    const auto model = makeModel();
    await(model->refresh());
    // Three different kinds make the order visible in the request. Voice and text carry no file,
    // which is why move and copy are off for this selection.
    const QList<qint64> picked {idOfKind(*model, QStringLiteral("voice")), idOfKind(*model, QStringLiteral("text")),
        idOfKind(*model, QStringLiteral("image"))};
    for (const qint64 id : picked) {
        model->toggleSelected(id);
    }
    EXPECT_FALSE(model->canMoveOrCopy());
    int refreshes = 0;
    const auto subscription = NasEventBus::on<RefreshWxRobotEvent>([&refreshes](const RefreshWxRobotEvent&) { ++refreshes; });
    // Forgets the requests of the first load, so the page count at the end covers only what
    // follows the deletion.
    device.clearRequests();
    EXPECT_TRUE(await(model->deleteSelected()));
    EXPECT_EQ(questions, std::vector<QString> {QStringLiteral("Confirm deleting 3 item? | Deleting is permanent and cannot be undone. Continue?")});
    const auto bodies = removalBodies();
    ASSERT_EQ(bodies.size(), 1U);
    // One request carries all three ids in the order they were picked, whatever their order in the
    // list.
    EXPECT_EQ(bodies.front().at("msg_idL"), (Json {picked[0], picked[1], picked[2]}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(chat->size(), 37U);
    EXPECT_TRUE(model->selectedL.value().isEmpty());
    EXPECT_EQ(toasts, std::vector<QString> {QStringLiteral("Delete successful")});
    await(model->loadData(0));
    EXPECT_EQ(pagesAskedOf("/zuvevo/getList").size(), 2U) << "one reload from the event, then ours";
}

TEST_F(WxRobotTest, ARefusedDeleteKeepsEverything)
{
    // The user's "no" to the question. The call then returns false, sends no removal and leaves
    // the selection for another try.
    consent = false;
    const auto model = makeModel();
    await(model->refresh());
    model->toggleSelected(model->data().front().itemid());
    EXPECT_FALSE(await(model->deleteSelected()));
    EXPECT_EQ(chat->removals(), 0);
    EXPECT_EQ(model->selectedL.value().size(), 1);
}

TEST_F(WxRobotTest, ABulkMoveRemovesTheRecordsOnceTheFilesMoved)
{
    QStringList movedPaths;
    bool agree = false;
    WxRobotViewModel::Services services;
    // Stands in for the folder chooser and the move. agree is captured by reference, so the same
    // service first reports a cancelled move and later a finished one. The paths are taken by
    // value and so live in the coroutine's own frame.
    services.fileMove = [&movedPaths, &agree](QStringList paths) -> QCoro::Task<bool> {
        movedPaths = paths;
        co_return agree;
    };
    const auto model = makeModel(std::move(services));
    await(model->refresh());
    const qint64 image = idOfKind(*model, QStringLiteral("image"));
    const qint64 file = idOfKind(*model, QStringLiteral("file"));
    model->toggleSelected(file);
    model->toggleSelected(image);
    ASSERT_TRUE(model->canMoveOrCopy());
    await(model->moveSelected()); // cancelled in the folder chooser
    EXPECT_EQ(model->selectedL.value().size(), 2);
    EXPECT_EQ(chat->removals(), 0);
    agree = true;
    await(model->moveSelected());
    // The file was selected before the image, so its path comes first.
    EXPECT_EQ(movedPaths, (QStringList {QStringLiteral("/ZUVevo/report.pdf"), QStringLiteral("/ZUVevo/pic_blue.png")}));
    // Both records go in a single removal request: one removal, yet 40 messages become 38.
    EXPECT_EQ(chat->removals(), 1);
    EXPECT_EQ(chat->size(), 38U);
    EXPECT_TRUE(model->selectedL.value().isEmpty());
    const auto ids = chat->ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), image), 0);
}

TEST_F(WxRobotTest, ACardsMoveCopyAndDelete)
{
    QStringList copied;
    WxRobotViewModel::Services services;
    services.fileMove = [](QStringList) -> QCoro::Task<bool> { co_return true; };
    services.fileCopy = [&copied](QStringList paths) -> QCoro::Task<> {
        copied = paths;
        co_return;
    };
    const auto model = makeModel(std::move(services));
    await(model->refresh());
    const qint64 sticker = idOfKind(*model, QStringLiteral("emotion"));
    await(model->copyOne(sticker));
    EXPECT_EQ(copied, QStringList {QStringLiteral("/ZUVevo/sticker.png")});
    const qint64 text = idOfKind(*model, QStringLiteral("text"));
    // Emptied so that the sticker's path from the first copy can't be taken for a result of the
    // second.
    copied.clear();
    await(model->copyOne(text));
    EXPECT_TRUE(copied.isEmpty()) << "a text carries no file";
    await(model->moveOne(sticker));
    // The copy removed no record; only the move did, which takes 40 messages to 39. Deleting the
    // text then gives 38.
    EXPECT_EQ(chat->size(), 39U);
    EXPECT_TRUE(await(model->deleteOne(text)));
    EXPECT_EQ(chat->size(), 38U);
    EXPECT_EQ(questions.back(), QStringLiteral("Confirm deleting 1 item? | Deleting is permanent and cannot be undone. Continue?"));
}

TEST_F(WxRobotTest, HostileMessagesAreReadSafely)
{
    const auto model = makeModel();
    await(model->refresh());
    await(model->loadMore());
    const WxRobotSdk sdk(WxRobotSdk::MapSettings {QStringLiteral("http://127.0.0.1:9/v3/staticmap"), QStringLiteral("http://127.0.0.1:9/m.png"), kKey});
    int maps = 0;
    int locations = 0;
    // Goes over both pages and reads each message's duration and content whatever its kind, so
    // fields that are absent or of another type are read as well.
    for (const SdkWxMsgListItem& message : model->data()) {
        const SdkWxMsgData content = message.data();
        if (message.msgtype() == QLatin1String("location")) {
            ++locations;
            maps += sdk.getAmapUrl(content).isEmpty() ? 0 : 1;
        }
        if (message.msgtype() == QLatin1String("link")) {
            const auto url = WxRobotText::openableUrl(content.getString("link_url"));
            // A link that can't be opened is fine here. One that can must be a web address;
            // mailto, which openableUrl also accepts, is not expected in a link card.
            if (url.has_value()) {
                EXPECT_TRUE(url->scheme() == QLatin1String("http") || url->scheme() == QLatin1String("https"));
            }
        }
        EXPECT_FALSE(WxRobotText::totalDuration(content.getInt("duration")).isEmpty());
        // The result is of no interest; the call only has to return for each content.
        WxRobotText::findLinks(content.getString("content"));
    }
    EXPECT_EQ(maps, locations - 2) << "out of range and words give no map";
}

} // namespace
