// What the account pages write through the user repository (a record read afresh, stored beside
// the current row or as it), and the avatar's address, which carries the session only to the
// device.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/network/nas_endpoints.h"

namespace {

using namespace repository_test;

class UserRepositoryAccountTest : public RepositoryTest {
protected:
    // The record carries the fake device's own session id and serial, so what the repository sends
    // and stores can be compared with the device's options.
    SdkUserInfo deviceUser() const { return userOf(device.options().sessionId, device.options().serial); }
};

TEST_F(UserRepositoryAccountTest, AFreshRecordReplacesTheStoredOneOfItsAccountOnly)
{
    login(deviceUser());
    startRepository();
    SdkUserInfo fresh = deviceUser();
    fresh.nickName = QStringLiteral("Fresh");
    EXPECT_TRUE(await(repository->updateStoredUser(fresh)));
    // updateStoredUser() has finished by now, but the repository learns of the new row on its own,
    // a little later, so the name is waited for and not read at once.
    ASSERT_TRUE(waitUntil([this] { return repository->nickName() == QStringLiteral("Fresh"); }));

    // Session id and serial are the same as in the stored record; the account name alone differs.
    // An update that matched on anything but the account would overwrite the U1000 row, which the
    // read below would show.
    SdkUserInfo other = deviceUser();
    other.uname = QStringLiteral("U1009");
    EXPECT_TRUE(await(repository->updateStoredUser(other))) << "no such row: nothing to replace, no failure";
    const auto stored = await(database().userDao().getUserInfo());
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    EXPECT_EQ(stored.value()->userInfo.uname, QStringLiteral("U1000"));
}

TEST_F(UserRepositoryAccountTest, ARecordStoredAsCurrentShowsAtOnceAndStays)
{
    login(deviceUser());
    startRepository();
    SdkUserInfo fresh = deviceUser();
    fresh.phone = QStringLiteral("+8613800138000");
    // The task is kept and not awaited yet. A QCoro task starts running when it is called, so the
    // new phone must already be in memory when the call first returns, ahead of the stored row.
    auto storing = repository->storeCurrentUser(fresh);
    EXPECT_EQ(repository->phone(), fresh.phone) << "before the database answers";
    EXPECT_TRUE(await(std::move(storing)));
    const auto stored = await(database().userDao().getUserInfo());
    ASSERT_TRUE(stored.ok() && stored.value().has_value());
    EXPECT_EQ(stored.value()->userInfo.phone, fresh.phone);
}

struct PhotoCase {
    const char* name;
    const char* photo;
    bool loads;
};

// The base fixture is not a parameterised one, so the parameter comes in through
// WithParamInterface as a second base.
class AvatarAddressTest : public UserRepositoryAccountTest, public ::testing::WithParamInterface<PhotoCase> { };

// The static check and the finished address are tested against the same flag, so the two cannot
// drift apart: a photo that is refused gives an empty address, not one without the session.
TEST_P(AvatarAddressTest, OnlyAPathOnTheDeviceGetsTheSession)
{
    SdkUserInfo user = deviceUser();
    user.profilePhoto = QString::fromUtf8(GetParam().photo);
    login(user);
    startRepository();
    const QString origin = await(NasEndpoints::load())->originServerUri().toString();
    EXPECT_EQ(UserRepository::isDevicePath(user.profilePhoto), GetParam().loads);
    if (GetParam().loads) {
        // The session id is expected here as it stands, which holds as long as the fake device's
        // id has no characters that need encoding.
        EXPECT_EQ(repository->getUserLogoUri(), origin + user.profilePhoto + QStringLiteral("?sid=") + user.sessionId);
    } else {
        EXPECT_EQ(repository->getUserLogoUri(), QString());
    }
}

// The photo text is appended to the origin, so its form decides which host receives the session.
// With "@host/a.png" the origin's own host and port would turn into the user part and the other
// name into the host. Text starting with two slashes names a host of its own, and one without a
// leading slash would run into the port. A photo with a query is refused as well, since "?sid="
// would then follow an existing "?".
INSTANTIATE_TEST_SUITE_P(Table, AvatarAddressTest,
    ::testing::Values(PhotoCase {"DevicePath", "/orvanas/user/photo/1", true},
        PhotoCase {"Missing", "", false},
        PhotoCase {"Scheme", "https://evil.example/a.png", false},
        PhotoCase {"SchemeAfterASlash", "/x:https://evil.example/a.png", false},
        PhotoCase {"TwoSlashes", "//evil.example/a.png", false},
        PhotoCase {"UserInfo", "@evil.example/a.png", false},
        PhotoCase {"UserInfoAfterASlash", "/a@evil.example/a.png", false},
        PhotoCase {"NoLeadingSlash", "photo/a.png", false},
        PhotoCase {"Backslash", "/\\evil.example/a.png", false},
        PhotoCase {"Query", "/a.png?sid=other", false}),
    [](const ::testing::TestParamInfo<PhotoCase>& param) { return std::string(param.param.name); });

} // namespace
