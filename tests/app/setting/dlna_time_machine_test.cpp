// The DLNA page's controller and the Time Machine target against the fake device.
#include "tests/app/app_fixture.h"

#include "tests/support/fake_device/sharing_endpoints.h"

#include "app/pages/setting/share/dlna_view_model.h"
#include "app/pages/setting/share/samba_sdk.h"
#include "app/pages/setting/share/time_machine_rules.h"
#include "nas_core/error/kit_error_extension.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace app_test;
using Json = nlohmann::ordered_json;

// Runs the DLNA and Samba controllers against a fake device that keeps the sharing state, and
// checks the Time Machine quota rules on their own. A test sets the device's state, lets the
// controller load it, edits or switches something, and then compares three things: the
// controller's values, the requests the device recorded and the state the device ended with. DLNA
// edits stay local until confirmChanges() sends them. The controllers must be idle before teardown
// releases them, ahead of the endpoints and the device.
class SharingTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        sharing.emplace(device);
        // The folders must really exist on the device, because adding a path it does not have is
        // refused with MSG_NOTFOUND.
        for (const char* folder : {"Movies", "Photos", "Music", "Hidden"}) {
            ASSERT_TRUE(QDir(device.rootPath()).mkpath(QString::fromLatin1(folder)));
        }
        SdkUserInfo user = deviceUser();
        user.uname = QStringLiteral("U1001");
        // The device and the client each hold their own signed-in user; both are set to U1001 so
        // that the device files changes under the name the controller uses.
        sharing->state().setSignedIn("U1001", false);
        signInAsDeviceUser(user);
    }

    void TearDown() override
    {
        // Each test makes only the controller it needs, so either pointer may be null here.
        if (dlna) {
            EXPECT_TRUE(waitUntil([this] { return dlna->isIdle(); }));
        }
        if (samba) {
            EXPECT_TRUE(waitUntil([this] { return samba->isIdle(); }));
        }
        dlna.reset();
        samba.reset();
        sharing.reset();
        AppFixture::TearDown();
    }

    // Bodies come in the order they were sent, so back() is the latest request to that path.
    std::vector<Json> bodiesTo(const char* path) const
    {
        std::vector<Json> bodies;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == FakeDevice::apiPath(path)) {
                bodies.push_back(request.jsonBody().value_or(Json()));
            }
        }
        return bodies;
    }
    // Only additions and removals are listed, in order. Reads are left out, so an empty result
    // means that no change was sent.
    std::vector<std::string> dlnaChangePaths() const
    {
        std::vector<std::string> paths;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path.find("/dlna/addPaths") != std::string::npos || request.path.find("/dlna/removePaths") != std::string::npos) {
                paths.push_back(request.path);
            }
        }
        return paths;
    }

    // Each entry is a user, the paths and a flag that disables the entry. The state is set first
    // because getDlnaService() reads it. A failed assertion here leaves only this helper, not the
    // calling test.
    void loadDlna(std::vector<SharingState::DlnaEntry> entries)
    {
        sharing->state().setDlnaEntries(std::move(entries));
        sharing->state().setDlnaRunning(true);
        dlna = std::make_shared<DlnaViewModel>();
        await(dlna->getDlnaService());
        ASSERT_TRUE(dlna->isStart.value());
    }

    const QString me = QStringLiteral("U1001");
    std::optional<SharingEndpoints> sharing;
    std::shared_ptr<DlnaViewModel> dlna;
    std::shared_ptr<SambaSdk> samba;
};

TEST_F(SharingTest, ASaveSendsOneAdditionThenOneRemovalOfTheUsersOwnFolders)
{
    loadDlna({{"U1001", {"/Movies"}, false}, {"U1002", {"/Music"}, false}});
    ASSERT_EQ(dlna->dlnaItems.value(), (QList<DlnaItem> {{me, "/Movies"}, {"U1002", "/Music"}}));
    dlna->addDlnaPaths(me, QStringLiteral("/Photos"));
    // The same folder twice counts once: the request below carries a single "/Photos".
    dlna->addDlnaPaths(me, QStringLiteral("/Photos"));
    EXPECT_TRUE(dlna->removeDlnaPath({me, "/Movies"}, me));
    const DlnaOutcome outcome = await(dlna->confirmChanges(me));
    EXPECT_TRUE(outcome.ok);
    // The addition goes out before the removal, each as one request with all its paths.
    const std::vector<std::string> order {FakeDevice::apiPath("/dlna/addPaths"), FakeDevice::apiPath("/dlna/removePaths")};
    EXPECT_EQ(dlnaChangePaths(), order);
    EXPECT_EQ(bodiesTo("/dlna/addPaths"), std::vector<Json> {Json({{"paths", {"/Photos"}}})});
    EXPECT_EQ(bodiesTo("/dlna/removePaths"), std::vector<Json> {Json({{"paths", {"/Movies"}}})});
    EXPECT_EQ(dlna->dlnaItems.value(), (QList<DlnaItem> {{me, "/Photos"}, {"U1002", "/Music"}}));
    const auto entries = sharing->state().dlnaEntries();
    ASSERT_EQ(entries.size(), 2U);
    // U1002's entry is untouched, since a save sends only the signed-in user's folders.
    EXPECT_EQ(entries[1].uname, "U1002");
    EXPECT_EQ(entries[1].paths, std::vector<std::string> {"/Music"});
}

TEST_F(SharingTest, RemovingAndAddingAgainSendsNothing)
{
    loadDlna({{"U1001", {"/Movies"}, false}});
    EXPECT_TRUE(dlna->removeDlnaPath({me, "/Movies"}, me));
    // Taking a folder out and putting it back leaves the list as it was loaded. The save works
    // from the net difference, so it succeeds without a request.
    dlna->addDlnaPaths(me, QStringLiteral("/Movies"));
    EXPECT_TRUE(await(dlna->confirmChanges(me)).ok);
    EXPECT_TRUE(dlnaChangePaths().empty());
}

TEST_F(SharingTest, AnotherUsersFolderCannotBeRemoved)
{
    loadDlna({{"U1002", {"/Music"}, false}});
    // The refusal happens in the controller: the item stays in the list, and the later save has
    // nothing to send.
    EXPECT_FALSE(dlna->removeDlnaPath({"U1002", "/Music"}, me));
    EXPECT_EQ(dlna->dlnaItems.value().size(), 1);
    EXPECT_TRUE(await(dlna->confirmChanges(me)).ok);
    EXPECT_TRUE(dlnaChangePaths().empty());
}

TEST_F(SharingTest, ADisabledOwnEntryIsNeitherShownNorRemovedByASave)
{
    loadDlna({{"U1001", {"/Hidden"}, true}, {"U1002", {"/Music"}, false}});
    EXPECT_EQ(dlna->dlnaItems.value(), (QList<DlnaItem> {{"U1002", "/Music"}}));
    EXPECT_EQ(dlna->getFolders(), QStringLiteral("Music"));
    dlna->addDlnaPaths(me, QStringLiteral("/Photos"));
    EXPECT_TRUE(await(dlna->confirmChanges(me)).ok);
    EXPECT_EQ(bodiesTo("/dlna/addPaths"), std::vector<Json> {Json({{"paths", {"/Photos"}}})});
    // The hidden folder is missing from the shown list, but that must not count as a removal. If
    // it did, any save would delete the user's disabled entry.
    EXPECT_TRUE(bodiesTo("/dlna/removePaths").empty());
    const auto entries = sharing->state().dlnaEntries();
    ASSERT_FALSE(entries.empty());
    // The device adds to the paths it already holds, so "/Hidden" stays and "/Photos" follows it.
    EXPECT_EQ(entries[0].paths, (std::vector<std::string> {"/Hidden", "/Photos"}));
}

TEST_F(SharingTest, AFailedSaveKeepsTheEditsAndSaysWhy)
{
    loadDlna({{"U1001", {"/Movies"}, false}});
    // A folder the device does not have.
    dlna->addDlnaPaths(me, QStringLiteral("/Nowhere"));
    const DlnaOutcome outcome = await(dlna->confirmChanges(me));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.toast, nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_NOTFOUND")));
    // The unsaved folder stays in the list next to the saved one, so the user can correct it and
    // save again.
    EXPECT_EQ(dlna->dlnaItems.value(), (QList<DlnaItem> {{me, "/Movies"}, {me, "/Nowhere"}}));
    // Cancel drops them.
    dlna->cancelChanges();
    EXPECT_EQ(dlna->dlnaItems.value(), (QList<DlnaItem> {{me, "/Movies"}}));
}

TEST_F(SharingTest, AFailedStopSaysWhyAndAFailedStartTurnsTheSwitchOff)
{
    loadDlna({});
    // A route added here takes the place of the endpoints' own answer to the same path.
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/dlna/stop")),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_PERMISSION_ERR"); });
    const DlnaOutcome stop = await(dlna->stopDlnaService());
    EXPECT_FALSE(stop.ok);
    EXPECT_EQ(stop.toast, nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_PERMISSION_ERR")));
    // After a refused stop the service still runs, so the switch stays on; a refused start below
    // turns it off.
    EXPECT_TRUE(dlna->isStart.value());
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/dlna/start")),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_INTERNAL_ERR"); });
    const DlnaOutcome start = await(dlna->startDlnaService());
    EXPECT_FALSE(start.ok);
    EXPECT_FALSE(dlna->isStart.value());
}

TEST_F(SharingTest, TheSummaryNamesTheLastPieceOrTheUser)
{
    loadDlna({{"U1001", {"/"}, false}, {"U1002", {"/Music"}, false}});
    // "/Music" gives its last piece, Music. The path "/" has no piece to show, so the user's name
    // stands in for it.
    EXPECT_EQ(dlna->getFolders(), QStringLiteral("U1001, Music"));
    EXPECT_EQ(DlnaItem({me, "/"}).toString(), QStringLiteral("DlnaItem{uname: U1001, paths: /}"));
}

TEST_F(SharingTest, BadPathsInTheRecordAreShownSafelyAndBadAdditionsRefused)
{
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/dlna/getInfo")), [](const DeviceRequest&) {
        Json many = Json::array();
        for (int i = 0; i < 10'000; ++i) {
            many.push_back("/f" + std::to_string(i));
        }
        // The first user's six paths give three items: the second "/a", the number 7 and the path
        // with a control character drop out. The entry with a numeric name and the bare text give
        // none, and U1003 adds 10,000, which makes 10,003. "/../x" is kept as written, not
        // resolved.
        return DeviceEnvelope::success(Json {{"enable", true},
            {"dirs", Json::array({Json {{"uname", "U1001"}, {"paths", Json::array({"nosl", "/../x", "/a", "/a", 7, "/b\x07"})}},
                         Json {{"uname", 5}}, Json {{"uname", "U1003"}, {"paths", many}}, "text"})}});
    });
    dlna = std::make_shared<DlnaViewModel>();
    await(dlna->getDlnaService());
    const QList<DlnaItem> items = dlna->dlnaItems.value();
    ASSERT_EQ(items.size(), 3 + 10'000);
    EXPECT_EQ(items[0], (DlnaItem {me, "nosl"}));
    EXPECT_EQ(items[1], (DlnaItem {me, "/../x"}));
    EXPECT_EQ(items[2], (DlnaItem {me, "/a"}));
    // Nothing went out while reading; a path without "/" is not added.
    dlna->addDlnaPaths(me, QStringLiteral("relative"));
    EXPECT_EQ(dlna->dlnaItems.value().size(), items.size());
    EXPECT_TRUE(dlnaChangePaths().empty());
    // The device refuses ".." itself.
    EXPECT_FALSE(sharing->state().addDlnaPaths(Json {{"paths", {"/Movies/../.."}}}).ok);
}

// ---- Time Machine ---------------------------------------------------------------------------

struct QuotaCase {
    // Becomes part of the test's name, so it must be unique and free of spaces.
    const char* name;
    // When false, the digits and unit are not checked at all, so even "junk" passes.
    bool limited;
    const char* digits;
    const char* unit;
    bool valid;
};

class TimeMachineInput : public ::testing::TestWithParam<QuotaCase> { };

TEST_P(TimeMachineInput, IsCheckedAgainstTenGibibytesFree)
{
    const QuotaCase& c = GetParam();
    // 10 shifted by 30 bits is 10,737,418,240 bytes, exactly what "10" with "GB" asks for.
    constexpr qint64 free = qint64 {10} << 30;
    EXPECT_EQ(TimeMachineRules::isValidInput(c.limited, QString::fromUtf8(c.digits), QString::fromUtf8(c.unit), free), c.valid);
}

// Units are binary and the limit is inclusive: 10 GB equals the free space and passes, 11 GB does
// not. An empty unit is not read as GB, since 1 GB would fit. Sixteen nines fit a qint64 but
// overflow once multiplied by a terabyte; 100000000000000000000 is too large even before the unit.
// Both must fail and not wrap round to a small number.
INSTANTIATE_TEST_SUITE_P(Quota, TimeMachineInput,
    ::testing::Values(QuotaCase {"TenGbPasses", true, "10", "GB", true}, QuotaCase {"ElevenGbFails", true, "11", "GB", false},
        QuotaCase {"OneTbFails", true, "1", "TB", false}, QuotaCase {"ZeroPasses", true, "0", "GB", true},
        QuotaCase {"EmptyUnitIsTb", true, "1", "", false}, QuotaCase {"PbIsTb", true, "1", "PB", false},
        QuotaCase {"SixteenNinesTbOverflow", true, "9999999999999999", "TB", false},
        QuotaCase {"TwentyDigitsFail", true, "100000000000000000000", "GB", false}, QuotaCase {"EmptyFails", true, "", "GB", false},
        QuotaCase {"SignFails", true, "-1", "GB", false}, QuotaCase {"NoLimitPasses", false, "junk", "", true}),
    [](const ::testing::TestParamInfo<QuotaCase>& param) { return std::string(param.param.name); });

TEST(TimeMachineQuota, ZeroTbIsZeroBytesAndOverflowIsNone)
{
    EXPECT_EQ(TimeMachineRules::quotaBytes(QStringLiteral("0"), QStringLiteral("TB")), std::optional<qint64>(0));
    // 8388607 is 2^23 - 1, and shifted by 40 bits it is 2^63 - 2^40, which still fits a qint64.
    // One more gives 2^63, just past the largest value, so the answer is none.
    EXPECT_EQ(TimeMachineRules::quotaBytes(QStringLiteral("8388607"), QStringLiteral("TB")), std::optional<qint64>(qint64 {8388607} << 40));
    EXPECT_EQ(TimeMachineRules::quotaBytes(QStringLiteral("8388608"), QStringLiteral("TB")), std::nullopt);
}

TEST_F(SharingTest, TimeMachineOpensWithTheQuotaAndClosesWithTheLastStorageType)
{
    // Samba has to run before Time Machine can open. It is started as U1000, and the device is
    // then set back to U1001, the user the client signed in as.
    sharing->state().setSignedIn("U1000", true);
    ASSERT_TRUE(sharing->state().startSamba().ok);
    sharing->state().setSignedIn("U1001", false);
    sharing->state().setFreeBytes(qint64 {10} << 30);
    samba = std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {repository});
    await(samba->getTimeMachine());
    EXPECT_FALSE(samba->isTimeMachineEnable.value());
    EXPECT_FALSE(samba->isSizeLimited.value());

    const SambaOutcome opened = await(samba->startTimeMachine(QStringLiteral("10"), QStringLiteral("GB"), QStringLiteral("/")));
    EXPECT_TRUE(opened.ok);
    // The outcome can be there before the controller has finished, so its values are read only
    // once it is idle.
    EXPECT_TRUE(waitUntil([&] { return samba->isIdle(); }));
    EXPECT_TRUE(samba->isTimeMachineEnable.value());
    EXPECT_TRUE(samba->isSizeLimited.value());
    // The size travels as text beside its unit, not as a number of bytes.
    EXPECT_EQ(bodiesTo("/timemachine/operation").back(),
        Json({{"operationType", "open"}, {"size", "10"}, {"sizeUnit", "GB"}, {"dir", "/"}, {"storageType", 0}}));

    // Above the free space the device refuses: the switch goes off and the error shows.
    const SambaOutcome tooBig = await(samba->startTimeMachine(QStringLiteral("11"), QStringLiteral("GB"), QStringLiteral("/")));
    EXPECT_FALSE(tooBig.ok);
    EXPECT_EQ(tooBig.toast, nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_INVALID_PARAMETER")));
    EXPECT_TRUE(waitUntil([&] { return samba->isIdle(); }));

    const SambaOutcome closed = await(samba->stopTimeMachine());
    EXPECT_TRUE(closed.ok);
    EXPECT_TRUE(waitUntil([&] { return samba->isIdle(); }));
    EXPECT_FALSE(samba->isTimeMachineEnable.value());
    EXPECT_EQ(samba->sizeUnit.value(), QString());
    // Closing sends "-1" as the size and blanks the unit and folder, while storageType is still
    // the 0 of the opening.
    EXPECT_EQ(bodiesTo("/timemachine/operation").back(),
        Json({{"operationType", "close"}, {"size", "-1"}, {"sizeUnit", ""}, {"dir", ""}, {"storageType", 0}}));
}

TEST_F(SharingTest, AFailedCloseSaysWhy)
{
    samba = std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {repository});
    device.addRoute(HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/timemachine/operation")),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_INTERNAL_ERR"); });
    const SambaOutcome closed = await(samba->stopTimeMachine());
    EXPECT_FALSE(closed.ok);
    EXPECT_EQ(closed.toast, nas_core::ErrorExtension::getErrorCode(QStringLiteral("MSG_INTERNAL_ERR")));
}

TEST_F(SharingTest, TimeMachineIsRefusedWhileSmbIsOff)
{
    samba = std::make_shared<SambaSdk>(SambaVariant::tab, SambaSdk::Services {repository});
    // startSamba() was not called in this test, so SMB is off; the refused opening must leave the
    // switch off as well.
    const SambaOutcome opened = await(samba->startTimeMachine(QStringLiteral("-1"), QStringLiteral("GB"), QStringLiteral("/")));
    EXPECT_FALSE(opened.ok);
    EXPECT_FALSE(samba->isTimeMachineEnable.value());
}

} // namespace
