// How the cloud-drive facade reads the device's answers, and what of a caller's values reaches
// the device.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/cloud/nas_cloud.h"

namespace {

using namespace network_test;

// Serves canned envelopes from the fake device and checks what the NasCloud calls make of them. A
// test registers a route through answer(), awaits the facade call that hits it, and reads the
// typed records in the result. Two tests go another way: one registers a failure envelope
// directly, and the last looks at the requests the device recorded instead of the answers.
class CloudAnswers : public NetworkTest {
protected:
    // The path comes without its "/orvanas" prefix. The lambda holds its own copy of the data, so
    // the route keeps working after the caller's Json is gone.
    void answer(HttpMethod method, const std::string& path, Json data)
    {
        device.addRoute(method, PathPattern::exact("/orvanas" + path),
            [data](const DeviceRequest&) { return DeviceEnvelope::success(data); }, RouteOptions {RouteAccess::open});
    }
};

// The 3 between the two objects must be skipped and not become a blank drive, hence two entries. A
// bare object in place of the list gives no drives, even though it carries a valid panType.
TEST_F(CloudAnswers, BoundDrivesAreTheObjectsOfAListData)
{
    answer(HttpMethod::get, "/pan/panList",
        Json::array({Json {{"panType", "Baidu"}}, 3, Json {{"panType", "mobile139"}}}));
    const auto drives = await(NasCloud::getBoundPanList());
    ASSERT_EQ(drives.data.size(), 2);
    EXPECT_EQ(drives.data.at(0).panType(), QStringLiteral("Baidu"));
    EXPECT_EQ(drives.data.at(1).panType(), QStringLiteral("mobile139"));

    // Relies on the later registration for the same path taking over; the earlier one would still
    // give two drives.
    answer(HttpMethod::get, "/pan/panList", Json {{"panType", "Baidu"}});
    EXPECT_TRUE(await(NasCloud::getBoundPanList()).data.isEmpty());
}

// A wrong data type does not fail the call: the envelope's success stands, and the record's
// getters return empty strings.
TEST_F(CloudAnswers, RecordsOfNonObjectDataAreEmpty)
{
    answer(HttpMethod::get, "/pan/getLoginUrl", Json::array({"https://login"}));
    const auto login = await(NasCloud::getLoginUrl(QStringLiteral("Baidu")));
    EXPECT_TRUE(login.status);
    EXPECT_EQ(login.data.loginUrl(), QString());

    answer(HttpMethod::post, "/pan/getFileInfo", nullptr);
    const auto file = await(NasCloud::getFileInfo(QStringLiteral("fs-1")));
    EXPECT_EQ(file.data.presentURL(), QString());
}

TEST_F(CloudAnswers, PagesOfFoldersAndTasksAreRead)
{
    // The folder flag comes as the number 1 under "isdir" in one entry and as a boolean under
    // "isDir" in the other. The stray 5 is dropped, so "b" moves up to index 1.
    answer(HttpMethod::post, "/pan/getDirList",
        Json {{"list",
            Json::array({Json {{"fs_id", "a"}, {"isdir", 1}}, 5, Json {{"fs_id", "b"}, {"isDir", false}}})}});
    const auto folder = await(NasCloud::getDirList(QStringLiteral("/"), QStringLiteral("Baidu"), 1, 100));
    const QList<SdkPanListData> entries = folder.data.list();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries.at(0).isFolder());
    EXPECT_FALSE(entries.at(1).isFolder());

    answer(HttpMethod::get, "/pan/getTaskList", Json {{"list", Json::array({Json {{"task_id", 12}, {"status", 13}}})}});
    const auto tasks = await(NasCloud::getTaskList(1, QStringLiteral("Baidu"), QStringLiteral("Failed")));
    const QList<SdkPanTaskList> list = tasks.data.list();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.front().taskId(), 12);
    EXPECT_EQ(list.front().status(), 13);
}

// The device's code arrives unchanged in msg, and the data is still a record that can be read,
// with empty fields.
TEST_F(CloudAnswers, DeviceCodesReachTheCaller)
{
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/pan/getUserInfo"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_PAN_NEED_LOGIN"); },
        RouteOptions {RouteAccess::open});

    const auto account = await(NasCloud::getUserInfo(QStringLiteral("Mobile139")));

    EXPECT_FALSE(account.status);
    EXPECT_EQ(account.msg, QStringLiteral("MSG_PAN_NEED_LOGIN"));
    EXPECT_EQ(account.data.msisdn(), QString());
}

TEST_F(CloudAnswers, DriveKindCannotReachAnotherEndpointOrForgeTheSession)
{
    // Logging in first gives the requests a real sid and nas to compare with the forged one.
    login(userOf(QStringLiteral("S-real"), QStringLiteral("SN-real")));
    const QString hostile = QStringLiteral("Baidu&sid=forged/../../user/delete?x=1#frag");

    await(NasCloud::getDirList(QStringLiteral("/"), hostile, 1, 100));
    await(NasCloud::createDownloadTask(QStringLiteral("/dl"), hostile, {}));

    const auto received = device.requests();
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received.at(0).path, "/orvanas/pan/getDirList");
    EXPECT_EQ(received.at(1).path, "/orvanas/pan/createDownloadTask");
    // Comparing the complete list of pairs also catches an additional sid. The hostile text has to
    // arrive as one panType value, with its "&", "?" and "#" intact.
    for (const RecordedRequest& request : received) {
        EXPECT_EQ(request.query,
            (RecordedRequest::Pairs {{"panType", hostile.toStdString()}, {"sid", "S-real"}, {"nas", "SN-real"}}))
            << request.target;
    }
}

} // namespace
