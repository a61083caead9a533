// Every call of the cloud-drive facade sends the method, path, query and body the device's
// "/pan" service expects, JSON types and key order included.
#include "tests/support/request_shape.h"

#include "nas_sdk/api/cloud/nas_cloud.h"

namespace {

using network_test::await;
using namespace request_shape;

// Checks the requests of the NasCloud calls from a table. A row pairs a lambda that makes one call
// with the method, path, query pairs and body text expected of it, and the shared check of the
// base class does the comparing. The class adds nothing and only gives these rows a suite of their
// own, so covering another call or another choice of arguments takes just a new row.
class CloudRequestShapeTest : public RequestShapeTest {};

// Both names have static storage, which is why the lambdas in the table can use them without a
// capture list.
const QString baidu = QStringLiteral("Baidu");
const QString mobile139 = QStringLiteral("Mobile139");

// gtest runs this body once per row, so a failure is reported under the row that caused it.
TEST_P(CloudRequestShapeTest, SendsTheExpectedRequest)
{
    expectTheRowsRequest();
}

// The body is compared as text, so moving a key breaks a row. The place of panType differs by
// call: getDirList and createDownloadTask put it in the query beside a JSON body, while panInit
// and startTasks put it in the body. panInit leaves out the fields that were not given, but
// startTasks and removeTasks write their unset flags as false. getTaskList(2, ...) sends page "2"
// and a size of "100" that the caller never passed, and getFileInfo sends Mobile139 without being
// given a drive.
const ShapeCase shapes[] = {
    {"GlobalInfo", [] { await(NasCloud::getGlobalInfo(QStringLiteral("U1000"))); }, "GET", "/orvanas/pan/getGlobalInfo",
        {{"uname", "U1000"}}, ""},
    {"UserInfo", [] { await(NasCloud::getUserInfo(baidu)); }, "GET", "/orvanas/pan/getUserInfo", {{"panType", "Baidu"}},
        ""},
    {"LoginUrl", [] { await(NasCloud::getLoginUrl(mobile139)); }, "GET", "/orvanas/pan/getLoginUrl",
        {{"panType", "Mobile139"}}, ""},
    {"PanInitMobile139", [] { await(NasCloud::panInit(mobile139, {.uuid = QStringLiteral("u-1")})); }, "POST",
        "/orvanas/pan/panInit", {}, R"({"panType":"Mobile139","uuid":"u-1"})"},
    {"PanInitBaidu", [] { await(NasCloud::panInit(baidu, {.accessToken = QStringLiteral("tok")})); }, "POST",
        "/orvanas/pan/panInit", {}, R"({"panType":"Baidu","access_token":"tok"})"},
    {"PanInitNothingGiven", [] { await(NasCloud::panInit(baidu)); }, "POST", "/orvanas/pan/panInit", {},
        R"({"panType":"Baidu"})"},
    {"PanLogout", [] { await(NasCloud::panLogout(baidu)); }, "POST", "/orvanas/pan/panLogout", {},
        R"({"panType":"Baidu"})"},
    {"ClearTasks", [] { await(NasCloud::clearTakes(mobile139)); }, "POST", "/orvanas/pan/clearTasks", {},
        R"({"panType":"Mobile139"})"},
    {"BoundPanList", [] { await(NasCloud::getBoundPanList()); }, "GET", "/orvanas/pan/panList", {}, ""},
    {"DirList", [] { await(NasCloud::getDirList(QStringLiteral("/"), baidu, 1, 100)); }, "POST",
        "/orvanas/pan/getDirList", {{"panType", "Baidu"}}, R"({"page":1,"size":100,"dir":"/"})"},
    {"FileInfoAlwaysMobile139", [] { await(NasCloud::getFileInfo(QStringLiteral("fs-9"))); }, "POST",
        "/orvanas/pan/getFileInfo", {{"panType", "Mobile139"}}, R"({"fs_id":"fs-9"})"},
    {"CreateDownloadTask",
        [] {
            // One folder and one file, with values in the order fs_id, isdir, path, file_name,
            // file_size. The folder's size of 0 must still be written out, and isdir goes out as
            // the number 1 or 0, not as a boolean.
            const QList<PathInfoL> selection {
                PathInfoL {QStringLiteral("f1"), 1, QStringLiteral("/Films"), QStringLiteral("Films"), 0},
                PathInfoL {QStringLiteral("f2"), 0, QStringLiteral("/a.mp4"), QStringLiteral("a.mp4"), 4096}};
            await(NasCloud::createDownloadTask(QStringLiteral("/home/a/dl"), mobile139, selection));
        },
        "POST", "/orvanas/pan/createDownloadTask", {{"panType", "Mobile139"}},
        R"({"dst_dir":"/home/a/dl","pathInfoL":[)"
        R"({"fs_id":"f1","isdir":1,"path":"/Films","file_name":"Films","file_size":0},)"
        R"({"fs_id":"f2","isdir":0,"path":"/a.mp4","file_name":"a.mp4","file_size":4096}]})"},
    {"TaskList", [] { await(NasCloud::getTaskList(2, baidu, QStringLiteral("Failed"))); }, "GET",
        "/orvanas/pan/getTaskList", {{"status", "Failed"}, {"panType", "Baidu"}, {"size", "100"}, {"page", "2"}}, ""},
    {"StartTasks", [] { await(NasCloud::startTasks(baidu, {4, 5})); }, "POST", "/orvanas/pan/startTasks", {},
        R"({"task_idL":[4,5],"panType":"Baidu","allStoppedTasks":false,"allFailedTasks":false})"},
    {"StartAllFailed", [] { await(NasCloud::startTasks(mobile139, {}, {.allFailedTasks = true})); }, "POST",
        "/orvanas/pan/startTasks", {},
        R"({"task_idL":[],"panType":"Mobile139","allStoppedTasks":false,"allFailedTasks":true})"},
    {"StopAllWaiting", [] { await(NasCloud::stopTasks(baidu, {}, {.allWaitingTasks = true})); }, "POST",
        "/orvanas/pan/stopTasks", {}, R"({"task_idL":[],"allWaitingTasks":true,"panType":"Baidu"})"},
    {"RemoveTasks", [] { await(NasCloud::removeTasks(baidu, {8})); }, "POST", "/orvanas/pan/removeTasks", {},
        R"({"task_idL":[8],"panType":"Baidu","allRunningTasks":false,"allWaitingTasks":false,)"
        R"("allStoppedTasks":false,"allFailedTasks":false,"allFinishedTasks":false})"},
    {"RemoveAllFinished", [] { await(NasCloud::removeTasks(baidu, {}, {.allFinishedTasks = true})); }, "POST",
        "/orvanas/pan/removeTasks", {},
        R"({"task_idL":[],"panType":"Baidu","allRunningTasks":false,"allWaitingTasks":false,)"
        R"("allStoppedTasks":false,"allFailedTasks":false,"allFinishedTasks":true})"},
};

// gtest needs test names that are unique within the suite and free of spaces and punctuation, so
// keep the first column of a new row to letters and digits.
INSTANTIATE_TEST_SUITE_P(Cloud, CloudRequestShapeTest, ::testing::ValuesIn(shapes), caseName);

} // namespace
