// The timeline's index holder against the fake device: what it asks, which answers it applies,
// how it keeps the selection.
#include "tests/app/photo/photo_test_support.h"

#include "tests/support/fake_device/misbehaviour.h"

#include <QCoro/QCoroCore>

namespace {

using namespace photo_test;

// Starts each test with three files on three days, one of them a video and one from another phone,
// so that the type and phone filters each leave a list that differs from the whole.
class RemoteRepositoryTest : public PhotoTest {
protected:
    void SetUp() override
    {
        PhotoTest::SetUp();
        // A fatal failure in the base setup returns only from that function, so it has to be
        // checked again before the device is used.
        if (HasFatalFailure()) {
            return;
        }
        putPhoto(QStringLiteral("/Pixel 7/IMG_3.jpg"), at(3, 10));
        putPhoto(QStringLiteral("/Pixel 7/IMG_2.mp4"), at(2, 10));
        putPhoto(QStringLiteral("/iPhone/IMG_1.jpg"), at(1, 10));
    }
};

TEST_F(RemoteRepositoryTest, FirstLoadAsksTheFirstHundredThenAllALaterOneOnlyAll)
{
    const auto photos = makeRepository();
    EXPECT_TRUE(await(photos->reloadData()));
    EXPECT_EQ(pathsOf(photos->photoList.values()),
        QStringList({"/Photos/Pixel 7/IMG_3.jpg", "/Photos/Pixel 7/IMG_2.mp4", "/Photos/iPhone/IMG_1.jpg"}));
    EXPECT_EQ(photos->groupList.value()->groups().size(), 3u);
    // The first load sent two requests, a short one and a full one; this one repeats the same
    // filter and sends only the full one, which makes three.
    EXPECT_TRUE(await(photos->reloadData()));

    const auto asked = indexRequests();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].queryValue("size"), std::optional<std::string>("100"));
    for (const RecordedRequest& request : asked) {
        EXPECT_EQ(request.queryValue("ftype"), std::optional<std::string>("ALL"));
        EXPECT_EQ(request.queryValue("model"), std::optional<std::string>("ALL"));
        EXPECT_EQ(request.queryValue("expand"), std::optional<std::string>("1"));
    }
    // No value means that the parameter is absent from the request, and the device then answers
    // with the whole index.
    EXPECT_FALSE(asked[1].queryValue("size").has_value());
    EXPECT_FALSE(asked[2].queryValue("size").has_value());
}

TEST_F(RemoteRepositoryTest, EachTabSendsItsTypeAndAChosenPhoneItsName)
{
    const auto photos = makeRepository();
    await(photos->reloadData());
    photos->showTab(2);
    // The switch empties the groups at once, so photos of the old type never stand under the new
    // tab.
    EXPECT_TRUE(photos->groupList.value()->isEmpty()); // until the videos come
    await(photos->reloadData());
    EXPECT_EQ(pathsOf(photos->photoList.values()), QStringList({"/Photos/Pixel 7/IMG_2.mp4"}));
    photos->showTab(1);
    // The type and the phone both change before the next load, so together they cost one pair of
    // requests: 2 + 2 + 2 makes six.
    photos->chooseMachine(QStringLiteral("iPhone"));
    await(photos->reloadData());
    EXPECT_EQ(pathsOf(photos->photoList.values()), QStringList({"/Photos/iPhone/IMG_1.jpg"}));

    const auto asked = indexRequests();
    ASSERT_EQ(asked.size(), 6u);
    // A changed filter asks for its first hundred again before the whole index.
    const std::vector<std::pair<std::string, std::string>> expected {{"ALL", "100"}, {"ALL", ""}, {"VIDEO", "100"},
        {"VIDEO", ""}, {"PIC", "100"}, {"PIC", ""}};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(asked[i].queryValue("ftype").value_or("?"), expected[i].first);
        EXPECT_EQ(asked[i].queryValue("size").value_or(""), expected[i].second);
        // Only the last pair, requests 4 and 5, comes after the phone was chosen.
        EXPECT_EQ(asked[i].queryValue("model").value_or("?"), i >= 4 ? "iPhone" : "ALL");
    }
}

TEST_F(RemoteRepositoryTest, AHeldAnswerOfAnEarlierFilterIsDropped)
{
    const auto photos = makeRepository();
    await(photos->reloadData());
    const auto gate = std::make_shared<AnswerGate>();
    Misbehaviour hold = Misbehaviour::holdUntilOpened(gate);
    // Only one request is held. Without this limit the request of the new filter would wait at the
    // gate too, and the load below could not finish.
    hold.remainingUses = 1;
    device.misbehave(PathPattern::exact("/orvanas/dcim/getAlbumSlimAll"), hold);
    bool allDone = false;
    // Starts the load without awaiting it, so that the filter can change while its answer is held;
    // the callback tells when the load has ended.
    QCoro::connect(photos->reloadData(), photos.get(), [&allDone] { allDone = true; });
    // The filter may change only after the request has reached the device, otherwise it would not
    // be a request of the earlier filter.
    QTRY_COMPARE_WITH_TIMEOUT(gate->held(), 1, 5000);

    photos->showTab(2);
    await(photos->reloadData());
    ASSERT_EQ(pathsOf(photos->photoList.values()), QStringList({"/Photos/Pixel 7/IMG_2.mp4"}));
    gate->open();
    // The old load must have run to its end. Without this wait the checks could pass simply
    // because the late answer had not been handled yet.
    QTRY_VERIFY_WITH_TIMEOUT(allDone, 5000);

    // Had the late answer for all types been applied, three entries would stand here instead of
    // the one video.
    EXPECT_EQ(pathsOf(photos->photoList.values()), QStringList({"/Photos/Pixel 7/IMG_2.mp4"}));
    EXPECT_EQ(photos->groupList.value()->photos().size(), 1);
}

TEST_F(RemoteRepositoryTest, AFailedAnswerKeepsTheListAndSaysSo)
{
    const auto photos = makeRepository();
    await(photos->reloadData());
    const auto before = photos->groupList.value();
    // The HTTP status is 200; the failure is told only by `status` in the body, so the holder has
    // to look there.
    device.misbehave(PathPattern::exact("/orvanas/dcim/getAlbumSlimAll"),
        Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_INVALID_PARAMETER","data":{}})"));

    // A failed answer still gives true here. The failure is read from `loadFailed` and the toast,
    // not from this result.
    EXPECT_TRUE(await(photos->reloadData()));

    EXPECT_EQ(photos->photoList.size(), 3);
    EXPECT_EQ(photos->groupList.value(), before);
    EXPECT_TRUE(photos->loadFailed.value());
    // The filter was loaded before, so this load sends one request and its failure brings one
    // toast.
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(RemoteRepositoryTest, ColumnsOfUnequalLengthAreAFailedAnswer)
{
    const auto photos = makeRepository();
    await(photos->reloadData());
    // The body reports success but has two paths and one time, so rows could not be matched to
    // times. The answer is refused as a whole and the three old entries stay.
    device.misbehave(PathPattern::exact("/orvanas/dcim/getAlbumSlimAll"),
        Misbehaviour::statusAnswer(200,
            R"({"status":true,"msg":"","data":{"absolute_pathL":["/a.jpg","0|/b.jpg"],"create_timeL":["2026-05-01 10:00:00"]}})"));

    await(photos->reloadData());

    EXPECT_EQ(photos->photoList.size(), 3);
    EXPECT_TRUE(photos->loadFailed.value());
}

TEST_F(RemoteRepositoryTest, AnEmptyAnswerEmptiesTheLists)
{
    // Even the folder itself is gone. The device then reports no photos, which counts as a valid
    // answer: the lists are empty, with no failure and no toast.
    QDir(device.rootPath() + PhotoIndexEndpoints::photoFolder).removeRecursively();
    const auto photos = makeRepository();
    await(photos->reloadData());
    EXPECT_TRUE(photos->photoList.isEmpty());
    EXPECT_TRUE(photos->groupList.value()->isEmpty());
    EXPECT_FALSE(photos->loadFailed.value());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(RemoteRepositoryTest, TheFilterListsAllThenThePhones)
{
    const auto photos = makeRepository();
    await(photos->loadMachineList());
    QStringList names;
    for (const SdkListDev& machine : photos->machineList.value()) {
        names.append(machine.getString("file_name"));
    }
    EXPECT_EQ(names, QStringList({"ALL", "Pixel 7", "iPhone"}));
}

TEST_F(RemoteRepositoryTest, AFailedOrMalformedTerminalListLeavesOnlyAll)
{
    // Three ways to go wrong: a reported failure, a list that is a string, and data that is an
    // array instead of an object.
    for (const std::string& body : {std::string(R"({"status":false,"msg":"MSG_ERROR","data":{}})"),
             std::string(R"({"status":true,"msg":"","data":{"total":2,"list":"no list"}})"),
             std::string(R"({"status":true,"msg":"","data":[1,2]})")}) {
        SCOPED_TRACE(body);
        device.misbehave(PathPattern::exact("/orvanas/user/getTerminalList"), Misbehaviour::statusAnswer(200, body));
        // A new holder for each body, so that no phones from an earlier round can be left in the
        // list.
        const auto photos = makeRepository();
        await(photos->loadMachineList());
        ASSERT_EQ(photos->machineList.value().size(), 1);
        EXPECT_EQ(photos->machineList.value().front().getString("file_name"), QStringLiteral("ALL"));
    }
}

TEST_F(RemoteRepositoryTest, SelectingADayTogglesItWhole)
{
    const auto photos = makeRepository();
    // Gives 3 May a second photo. It must be there before the load, so that group 0 holds two
    // entries.
    putPhoto(QStringLiteral("/Pixel 7/IMG_4.jpg"), at(3, 9));
    await(photos->reloadData());
    const QStringList day {"/Photos/Pixel 7/IMG_3.jpg", "/Photos/Pixel 7/IMG_4.jpg"};
    photos->setCreateAlbum();
    // One of the two is selected first, because the next call has to meet a partly selected day.
    photos->selectItems({day.front()});
    EXPECT_EQ(photos->selectedCountOf(0), 1);
    photos->selectItems(day); // partly selected: all of it
    EXPECT_TRUE(photos->isSelect(day));
    EXPECT_EQ(photos->selectedCountOf(0), 2);
    photos->selectItems(day); // fully selected: none of it
    EXPECT_TRUE(photos->selectedPaths.value().isEmpty());
}

TEST_F(RemoteRepositoryTest, TheSelectionComesInListOrderAndLeavingSelectModeEmptiesIt)
{
    const auto photos = makeRepository();
    await(photos->reloadData());
    photos->setCreateAlbum();
    // Selected from the end of the list towards its start and then the middle. The paths are kept
    // in a set without order, so `getSelect` has to take the order from the list.
    photos->selectItems({"/Photos/iPhone/IMG_1.jpg"});
    photos->selectItems({"/Photos/Pixel 7/IMG_3.jpg"});
    photos->selectItems({"/Photos/Pixel 7/IMG_2.mp4"});
    EXPECT_EQ(pathsOf(photos->getSelect()),
        QStringList({"/Photos/Pixel 7/IMG_3.jpg", "/Photos/Pixel 7/IMG_2.mp4", "/Photos/iPhone/IMG_1.jpg"}));
    // The same call that started select mode ends it: it switches the mode over.
    photos->setCreateAlbum();
    EXPECT_FALSE(photos->isCreateAlbum());
    EXPECT_TRUE(photos->selectedPaths.value().isEmpty());
}

TEST_F(RemoteRepositoryTest, OnlyListedEntriesStaySelected)
{
    const auto photos = makeRepository();
    await(photos->reloadData());
    photos->setCreateAlbum();
    photos->selectItems({"/Photos/iPhone/IMG_1.jpg", "/Photos/Pixel 7/IMG_3.jpg"});
    // The file disappears on the device while selected. The reload drops its path from the
    // selection, and the other path keeps select mode on.
    QFile::remove(device.rootPath() + "/Photos/iPhone/IMG_1.jpg");
    await(photos->reloadData());
    EXPECT_EQ(photos->selectedPaths.value(), QSet<QString>({"/Photos/Pixel 7/IMG_3.jpg"}));
    EXPECT_TRUE(photos->isCreateAlbum());

    // Nothing listed stays selected: select mode ends with it.
    photos->chooseMachine(QStringLiteral("iPhone"));
    // The only iPhone photo was removed above, so this filter lists nothing and the remaining
    // Pixel path falls out of the selection.
    await(photos->reloadData());
    EXPECT_TRUE(photos->selectedPaths.value().isEmpty());
    EXPECT_FALSE(photos->isCreateAlbum());
}

TEST_F(RemoteRepositoryTest, LivePairsAndTimesComeFromTheFiles)
{
    putPhoto(QStringLiteral("/Pixel 7/LIVE_1.heic"), at(4, 8));
    putPhoto(QStringLiteral("/Pixel 7/LIVE_1.mov"), at(4, 8));
    const auto photos = makeRepository();
    await(photos->reloadData());
    // Five files, four entries: the .heic and the .mov of one name count as one live photo.
    ASSERT_EQ(photos->photoList.size(), 4);
    const SdkPhotoRemote& live = photos->photoList.at(0);
    EXPECT_EQ(live.absolutePath(), QStringLiteral("/Photos/Pixel 7/LIVE_1.heic"));
    EXPECT_TRUE(live.livp());
    // The time is the file's modification time, written as local time without a zone.
    EXPECT_EQ(live.getString("create_time"), QStringLiteral("2026-05-04 08:00:00"));
    // Newest first, index 2 is the video of 2 May, after the live photo of 4 May and the photo of
    // 3 May.
    EXPECT_EQ(photos->photoList.at(2).fileType(), FileTypes::video);
    EXPECT_GT(photos->photoList.at(2).duration().count(), 0);
}

} // namespace

namespace {

TEST(RemoteRepositoryRegistration, TheFirstHolderIsKeptUntilRemoved)
{
    ControllerRegistry registry;
    const auto first = RemoteRepository::registeredIn(registry);
    // A changed value marks this holder, so the second call can be seen to return it with its
    // state instead of a new one with defaults.
    first->selectedMachine.set(QStringLiteral("Pixel 7"));
    const auto again = RemoteRepository::registeredIn(registry);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->selectedMachine.value(), QStringLiteral("Pixel 7"));
    EXPECT_TRUE(registry.remove<RemoteRepository>({}, true));
    // After the removal the next call registers a new holder.
    EXPECT_NE(RemoteRepository::registeredIn(registry), first);
}

} // namespace
