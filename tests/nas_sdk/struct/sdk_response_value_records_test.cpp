/*
 * Checks the response template with data types other than the JSON-backed records: a user record
 * with directly assigned fields, raw bytes, and a list of device records.
 */
#include "nas_sdk/struct/sdk_device_info.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_user_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SdkResponseValueRecordsTest, EnvelopesOfValueRecordsCompareHashAndPrint)
{
    SdkUserInfo user;
    user.uname = QStringLiteral("U1000");
    user.sessionId = QStringLiteral("secret-session");
    const SdkResponse<SdkUserInfo> one {true, QString(), user};
    SdkResponse<SdkUserInfo> other = one;
    EXPECT_EQ(one, other);
    EXPECT_EQ(qHash(one), qHash(other));
    // The response was copied with its data, so this change must not reach the first one.
    other.data.uname = QStringLiteral("U1001");
    EXPECT_FALSE(one == other);
    EXPECT_TRUE(one.toString().startsWith(QStringLiteral("SdkResponse<SdkUserInfo>(status: true")));
    // A session id in the text form would be exposed wherever a response is printed.
    EXPECT_FALSE(one.toString().contains(QStringLiteral("secret-session")));

    const SdkResponse<QByteArray> bytes {true, QString(), QByteArrayLiteral("ok")};
    EXPECT_EQ(bytes.toString(), QStringLiteral("SdkResponse<Bytes>(status: true, msg: , data: ok)"));
    const SdkResponse<QList<SdkDeviceInfo>> none {false, QStringLiteral("x"), {}};
    EXPECT_EQ(none, none);
}

} // namespace
