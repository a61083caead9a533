// The fake device's sharing services: roles, one account per user, own DLNA entries only.
#include "tests/support/fake_device/sharing_state.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

TEST(SharingState, OnlyTheAdministratorSwitchesSmbAndAMemberIsToldWhileItIsOff)
{
    SharingState state("U1001", false, "127.0.0.1");
    EXPECT_FALSE(state.startSamba().ok);
    // An accepted request is not yet a created account: ok is true, and only the code says that
    // the service is off. The missing password confirms that nothing was stored.
    const auto closed = state.addSambaAccount(Json {{"pwd", "p w"}});
    EXPECT_TRUE(closed.ok);
    EXPECT_EQ(closed.code, "MSG_SERVICE_CLOSED");
    EXPECT_FALSE(state.sambaPassword("U1001").has_value());

    // The same state object changes users, so what the administrator switched on is still on when
    // the member returns.
    state.setSignedIn("U1000", true);
    ASSERT_TRUE(state.startSamba().ok);
    state.setSignedIn("U1001", false);
    const auto added = state.addSambaAccount(Json {{"pwd", "p w"}});
    EXPECT_TRUE(added.ok);
    EXPECT_EQ(added.code, "");
    EXPECT_EQ(added.data, Json::array({Json {{"service_start", true}, {"account_start", true}, {"samba_url", "\\\\127.0.0.1\\U1001"}}}));
    EXPECT_EQ(state.sambaPassword("U1001"), std::optional<std::string>("p w"));
    EXPECT_FALSE(state.addSambaAccount(Json {{"pwd", ""}}).ok);
    EXPECT_TRUE(state.deleteSambaAccount().ok);
    EXPECT_FALSE(state.sambaPassword("U1001").has_value());
    // The account was just deleted, and an update does not create a new one.
    EXPECT_FALSE(state.updateSambaPassword(Json {{"pwd", "x"}}).ok);
}

TEST(SharingState, TimeMachineNeedsSmbAndFitsTheFreeSpace)
{
    SharingState state("U1000", true, "127.0.0.1");
    // 10 shifted by 30 is 10737418240 bytes, which does not fit in 32 bits, hence the 64-bit
    // operand.
    state.setFreeBytes(std::int64_t {10} << 30);
    const Json ten {{"operationType", "open"}, {"size", "10"}, {"sizeUnit", "GB"}, {"dir", "/"}, {"storageType", 0}};
    EXPECT_EQ(state.setTimeMachine(ten).code, "MSG_SERVICE_CLOSED");
    ASSERT_TRUE(state.startSamba().ok);
    // A size equal to the free space still fits; one gigabyte more does not.
    EXPECT_TRUE(state.setTimeMachine(ten).ok);
    Json eleven = ten;
    eleven["size"] = "11";
    EXPECT_FALSE(state.setTimeMachine(eleven).ok);
    Json huge = ten;
    // In bytes this is about 1.1e28, far above the 64-bit limit of about 9.2e18. It must be
    // refused rather than wrap round to a small number that fits.
    huge["size"] = "9999999999999999";
    huge["sizeUnit"] = "TB";
    EXPECT_FALSE(state.setTimeMachine(huge).ok);
    // The refused sizes left the earlier setting alone. The size was sent as text and comes back
    // as a number.
    EXPECT_EQ(state.timeMachine()["size"], 10);
    EXPECT_TRUE(state.setTimeMachine(Json {{"operationType", "close"}}).ok);
    EXPECT_EQ(state.timeMachine()["isTimeMachineEnable"], false);
}

TEST(SharingState, DlnaChangesTouchTheOwnEntryAndExistingFoldersOnly)
{
    SharingState state("U1001", false, "127.0.0.1");
    // Only /Missing counts as absent, so "relative" and "/a/../b" below are refused for their
    // form, not for lack of a folder.
    state.setFolderCheck([](const std::string& path) { return path != "/Missing"; });
    state.setDlnaEntries({{"U1002", {"/Music"}, false}});
    EXPECT_TRUE(state.addDlnaPaths(Json {{"paths", {"/Photos", "/Photos"}}}).ok);
    EXPECT_FALSE(state.addDlnaPaths(Json {{"paths", {"/Missing"}}}).ok);
    EXPECT_FALSE(state.addDlnaPaths(Json {{"paths", {"relative"}}}).ok);
    EXPECT_FALSE(state.addDlnaPaths(Json {{"paths", {"/a/../b"}}}).ok);
    // The caller has no /Music. The request succeeds, but the other user's entry must keep its
    // folder.
    EXPECT_TRUE(state.removeDlnaPaths(Json {{"paths", {"/Music"}}}).ok);
    const auto entries = state.dlnaEntries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].paths, std::vector<std::string> {"/Music"});
    EXPECT_EQ(entries[1].uname, "U1001");
    // /Photos was sent twice in one request and is stored once.
    EXPECT_EQ(entries[1].paths, std::vector<std::string> {"/Photos"});
}

} // namespace
