/*
 * Pins down how a parsed JSON answer turns into a typed response, and how that response compares,
 * hashes and prints. In the parsing tests fromJson takes status and msg from the envelope and
 * leaves the data part to a mapper. The identity mapper keeps that part as raw JSON, so the
 * envelope rules can be checked apart from the record mappers. The later tests build responses
 * directly or through dummy. No state is shared between tests.
 */
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

class SdkMsgSample : public SdkObject {
public:
    using SdkObject::SdkObject;
    SDK_STRING(text, "text")
};

// Records what the mapper was given.
Json identity(const Json& data)
{
    // Returning by value gives the response its own JSON, which outlives the temporary answer
    // parsed in the call.
    return data;
}

TEST(SdkResponseTest, FromJsonReadsTheEnvelope)
{
    const auto response = SdkResponse<Json>::fromJson(
        Json::parse(R"({"status": false, "msg": "MSG_SID_NAS_INVALID", "data": {"a": 1}})"), identity);
    EXPECT_FALSE(response.status);
    EXPECT_EQ(response.msg, QStringLiteral("MSG_SID_NAS_INVALID"));
    EXPECT_EQ(response.data, Json({{"a", 1}}));
    // The error is derived from the msg text; an empty msg gives unknown, as the next test shows.
    EXPECT_EQ(response.err(), NasError::sidInvalid);
}

TEST(SdkResponseTest, FromJsonOfOtherShapes)
{
    // The first four answers are no objects: they count as failed, with an empty msg and the whole
    // value as data. The last two show that a null data and an absent one read the same.
    const struct {
        const char* json;
        bool status;
        Json data;
    } cases[] = {
        {R"([1, 2])", false, Json::array({1, 2})},
        {R"("text")", false, Json("text")},
        {R"(12)", false, Json(12)},
        {R"(null)", false, Json()},
        {R"({"status": true, "msg": "", "data": null})", true, Json()},
        {R"({"status": true, "msg": ""})", true, Json()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto response = SdkResponse<Json>::fromJson(Json::parse(c.json), identity);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.msg, QString());
        EXPECT_EQ(response.data, c.data);
        // This holds for the cases with status true as well, so err() alone cannot tell success
        // from failure.
        EXPECT_EQ(response.err(), NasError::unknown);
    }
}

TEST(SdkResponseTest, FromJsonRejectsMalformedEnvelopes)
{
    // Once the answer is an object the rules are strict: status must be a real boolean and msg a
    // real string. Neither 1 nor "true" is converted, and an absent key throws, unlike an absent
    // data.
    for (const char* json : {R"({"msg": ""})", R"({"status": "true", "msg": ""})", R"({"status": 1, "msg": ""})",
                             R"({"status": true})", R"({"status": true, "msg": null})", R"({"status": true, "msg": 3})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(SdkResponse<Json>::fromJson(Json::parse(json), identity), SdkFormatError);
    }
}

TEST(SdkResponseTest, MappersOfTheThreeShapes)
{
    const Json answer = Json::parse(R"({"status": true, "msg": "", "data": [{"text": "a"}, 3, {"text": "b"}]})");
    // The data is a list here, so the record mapper falls back to an empty record and does not
    // throw.
    EXPECT_EQ(SdkResponse<SdkMsgSample>::fromJson(answer, SdkMappers::record<SdkMsgSample>).data.json(),
              Json::object());
    const auto list = SdkResponse<QList<SdkMsgSample>>::fromJson(answer, SdkMappers::recordList<SdkMsgSample>);
    // The 3 is dropped, which moves "b" from index 2 to index 1. A wrong size must end the test
    // before that index is read.
    ASSERT_EQ(list.data.size(), 2);
    EXPECT_EQ(list.data[1].text(), QStringLiteral("b"));
    const auto page = SdkResponse<SdkTotalList<SdkMsgSample>>::fromJson(
        Json::parse(R"({"status": true, "msg": "", "data": {"total": 1, "list": [{"text": "c"}]}})"),
        SdkMappers::totalList<SdkMsgSample>);
    EXPECT_EQ(page.data.total(), 1);
    EXPECT_EQ(page.data.list().at(0).text(), QStringLiteral("c"));
}

TEST(SdkResponseTest, DummyKeepsTheDataAsText)
{
    EXPECT_EQ(SdkDummyResponse::dummy(Json::parse(R"({"status": true, "msg": "", "data": "abc"})")).data,
              QStringLiteral("abc"));
    EXPECT_EQ(SdkDummyResponse::dummy(Json::parse(R"({"status": true, "msg": ""})")).data, QStringLiteral("null"));
    // Map keys print without quotes, and 2.0 keeps its decimal.
    EXPECT_EQ(SdkDummyResponse::dummy(Json::parse(R"({"status": true, "msg": "", "data": {"a": [1, 2.0]}})")).data,
              QStringLiteral("{a: [1, 2.0]}"));
}

TEST(SdkResponseTest, EqualityAndHashAreDeep)
{
    const auto make = [](const char* data) {
        return SdkResponse<SdkMsgSample>{true, QStringLiteral("m"), SdkMsgSample(Json::parse(data))};
    };
    const auto base = make(R"({"text": "a", "n": [1, {"x": 2}]})");
    // Key order differs, and so does the number kind, 2 against 2.0. Equal values must hash alike,
    // or a hash container could miss one of them.
    const auto reordered = make(R"({"n": [1, {"x": 2.0}], "text": "a"})");
    EXPECT_EQ(base, reordered);
    EXPECT_EQ(qHash(base), qHash(reordered));
    EXPECT_NE(qHash(base, 1), qHash(base, 2));
    // Each entry departs from base in one respect: array order, a missing key, status, msg. Array
    // order counts although key order does not.
    const SdkResponse<SdkMsgSample> different[] = {
        make(R"({"text": "a", "n": [{"x": 2}, 1]})"),
        make(R"({"text": "a"})"),
        {false, QStringLiteral("m"), base.data},
        {true, QStringLiteral("other"), base.data},
    };
    for (const auto& other : different) {
        SCOPED_TRACE(other.toString().toStdString());
        EXPECT_NE(base, other);
        EXPECT_NE(qHash(base), qHash(other));
    }
    const SdkResponse<QList<QString>> list{true, {}, {QStringLiteral("a"), QStringLiteral("b")}};
    EXPECT_EQ(list, (SdkResponse<QList<QString>>{true, {}, {QStringLiteral("a"), QStringLiteral("b")}}));
    EXPECT_NE(list, (SdkResponse<QList<QString>>{true, {}, {QStringLiteral("b"), QStringLiteral("a")}}));
}

TEST(SdkResponseTest, TextFormNamesTheDataType)
{
    EXPECT_EQ(SdkDummyResponse::dummy(Json::parse(R"({"status": true, "msg": "", "data": 3})")).toString(),
              QStringLiteral("SdkResponse<String>(status: true, msg: , data: 3)"));
    const SdkResponse<QList<SdkMsgSample>> list{false, QStringLiteral("MSG_NOTFOUND"),
                                                {SdkMsgSample(Json{{"text", "a"}})}};
    // The record's class name as written in this file's anonymous namespace.
    EXPECT_TRUE(list.toString().startsWith(QStringLiteral("SdkResponse<List<")));
    // Records in a list print as compact JSON with quoted keys, unlike the map text that dummy
    // produces.
    EXPECT_TRUE(list.toString().endsWith(QStringLiteral("SdkMsgSample>>(status: false, msg: MSG_NOTFOUND, data: [{\"text\":\"a\"}])")));
    EXPECT_EQ((SdkResponse<SdkTotalList<SdkResultData>>{true, {}, SdkTotalList<SdkResultData>()}).toString(),
              QStringLiteral("SdkResponse<SdkTotalList<SdkResultData>>(status: true, msg: , data: {})"));
}

} // namespace
