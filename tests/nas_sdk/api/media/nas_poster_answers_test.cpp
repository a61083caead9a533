// How NasPoster reads the media library's answers: lists only from lists, records of data that is
// no object, and failures as values.
#include "nas_sdk/api/media/nas_poster.h"

#include "tests/support/network_test_support.h"

namespace {

using namespace network_test;

// Puts prepared answers on a fake device, awaits NasPoster calls against it and checks the typed
// responses. Each test registers its answers through answerAt before it makes the call, because
// the call fetches its reply while it is awaited. The cases tell apart readable data, a successful
// answer whose data has an unexpected JSON type, and an answer that ends as a failed response. The
// routes are open and no test here logs in.
class PosterAnswerTest : public NetworkTest {
protected:
    void answerAt(HttpMethod method, const std::string& endpoint, DeviceAnswer answer)
    {
        // The handler keeps its own copy of the answer, so it stays valid after this method
        // returns and repeats the same reply for each request.
        device.addRoute(method, PathPattern::exact(FakeDevice::apiPath("/moviewall/" + endpoint)),
            [answer](const DeviceRequest&) { return answer; }, RouteOptions {RouteAccess::open});
    }
};

TEST_F(PosterAnswerTest, FilmsDetailReadsOnlyTheObjectsOfAList)
{
    struct Case {
        const char* name;
        DeviceAnswer answer;
        bool status;
        QList<qint64> fileIds;
    };
    // In "list", the 3 and the "x" are dropped and the object with file_id 21 is the one record
    // left. In "object keeps the status", the same record outside an array yields no records, yet
    // the call still counts as successful.
    const Case cases[] = {
        {"list", DeviceEnvelope::success(Json::array({3, Json {{"file_id", 21}, {"name", "A"}}, "x"})), true, {21}},
        {"object keeps the status", DeviceEnvelope::success(Json {{"file_id", 21}}), true, {}},
        {"refused", DeviceEnvelope::failure("MSG_NOT_FOUND"), false, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each pass registers the same method and path again, so the expectations rely on the
        // newest answer being the one served.
        answerAt(HttpMethod::post, "getFilmsDetail", testCase.answer);

        const auto response = await(NasPoster::getFilmsDetail({21}));

        EXPECT_EQ(response.status, testCase.status);
        QList<qint64> fileIds;
        for (const SdkFilmsDetailList& entry : response.data) {
            fileIds.append(entry.file_id());
        }
        EXPECT_EQ(fileIds, testCase.fileIds);
    }
}

TEST_F(PosterAnswerTest, FilmListCountsEveryMatchAndKeepsEveryFile)
{
    // tcount is 40 although "files" has two elements, which shows that the total is taken from the
    // answer and not from the length of the list.
    answerAt(HttpMethod::post, "getFilmList",
        DeviceEnvelope::success(Json {{"files", Json::array({Json {{"file_id", 1}, {"ftype", 10}}, 4})}, {"tcount", 40}}));

    const auto response = await(NasPoster::getFilmList(0, 48, {.status = 2}));

    EXPECT_TRUE(response.status);
    EXPECT_EQ(response.data.tcount(), 40);
    const QList<SdkFilmFilesItem> files = response.data.files();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0].fileId(), 1);
    EXPECT_EQ(files[0].ftype(), 10);
    // The number 4 keeps its place as an empty record whose id reads -1. getFilmsDetail treats
    // such elements differently and drops them.
    EXPECT_EQ(files[1].fileId(), -1);
}

TEST_F(PosterAnswerTest, ListsOfOtherCallsComeFromListsOnly)
{
    answerAt(HttpMethod::get, "getTagList",
        DeviceEnvelope::success(Json::array({Json {{"id", 1}, {"name", "Action"}, {"type", 1}, {"count", 4}}, 2})));
    // An object where a list is expected: the scrape list must come back empty with its status
    // still true.
    answerAt(HttpMethod::get, "getScrapeList", DeviceEnvelope::success(Json {{"task_id", 3}}));
    answerAt(HttpMethod::post, "getPackInfo", DeviceEnvelope::success(Json::array({Json {{"episode", 2}}})));

    const auto tags = await(NasPoster::getTagList());
    const auto scrapes = await(NasPoster::getScrapeList());
    const auto episodes = await(NasPoster::getPackInfoList(9));

    // Two elements were sent; the bare 2 is skipped, so one tag remains.
    ASSERT_EQ(tags.data.size(), 1);
    EXPECT_EQ(tags.data.front().name(), QStringLiteral("Action"));
    EXPECT_EQ(tags.data.front().count(), 4);
    EXPECT_TRUE(scrapes.status);
    EXPECT_TRUE(scrapes.data.isEmpty());
    ASSERT_EQ(episodes.data.size(), 1);
    EXPECT_EQ(episodes.data.front().episode(), 2);
}

TEST_F(PosterAnswerTest, RecordsOfDataThatIsNoObjectAreEmpty)
{
    answerAt(HttpMethod::post, "getFilmMetaData", DeviceEnvelope::success("no metadata"));
    answerAt(HttpMethod::post, "getFilmList", DeviceEnvelope::success(Json::array()));

    const auto meta = await(NasPoster::getFilmMetaData(QStringLiteral("/Movies/a.mp4")));
    const auto films = await(NasPoster::getFilmList(0, 48));

    EXPECT_TRUE(meta.status);
    EXPECT_TRUE(meta.data.metadata().streams().isEmpty());
    EXPECT_EQ(meta.data.metadata().format().format_name(), QString());
    EXPECT_TRUE(films.status);
    // -1 stands for a count the answer did not give, which keeps it distinct from a real total of
    // 0.
    EXPECT_EQ(films.data.tcount(), -1);
    EXPECT_TRUE(films.data.files().isEmpty());
}

TEST_F(PosterAnswerTest, AnUnreadableEnvelopeIsAFailedResult)
{
    // The HTTP status is 200 and the JSON is well formed; what makes the envelope unreadable is
    // "status" holding the text "yes" instead of a boolean.
    answerAt(HttpMethod::post, "startScrape",
        DeviceAnswer {200, {}, "application/json", R"({"status":"yes","msg":"","data":{"task_id":1}})"});

    const auto response = await(NasPoster::startScrape(QStringLiteral("/Movies"), QStringLiteral("local"),
        QStringLiteral("zh")));

    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.msg, NasHttp::dataFormatErrorCode);
    // The answer did carry a task_id, but a rejected envelope must not pass its data on.
    EXPECT_EQ(response.data.json(), Json::object());
}

} // namespace
