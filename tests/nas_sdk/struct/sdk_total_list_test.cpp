/*
 * Checks a page of records that reads its JSON answer on demand instead of copying it into fields.
 * The page holds the map; list() passes the items through a mapper at each call, while total() and
 * result() read the counters. Items and copies can share storage with the page, so the tests also
 * pin down which writes show through and which do not.
 */
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

class SdkItem : public SdkObject {
public:
    using SdkObject::SdkObject;
    SDK_STRING(name, "name")
};

TEST(SdkTotalListTest, ListKeepsOnlyMapsInOrder)
{
    // The total is the number given in the answer, not a count: it stays 9 though only two of the
    // four entries are maps.
    const SdkTotalList<SdkItem> page(Json::parse(R"({"total": 9, "list": [1, {"name": "a"}, "x", {"name": "b"}]})"));
    EXPECT_EQ(page.total(), 9);
    const QList<SdkItem> items = page.list();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].name(), QStringLiteral("a"));
    EXPECT_EQ(items[1].name(), QStringLiteral("b"));
}

TEST(SdkTotalListTest, MissingPartsReadAsEmpty)
{
    const SdkTotalList<SdkItem> page(Json::object());
    EXPECT_TRUE(page.list().isEmpty());
    // -1 marks a counter that the answer lacks, so it cannot be confused with a real 0.
    EXPECT_EQ(page.total(), -1);
    EXPECT_EQ(page.result().numActive(), -1);
}

TEST(SdkTotalListTest, UsesTheGivenMapperAndReadsTheCounters)
{
    int calls = 0;
    const SdkTotalList<QString> page(
        Json::parse(R"({"list": [{"name": "a"}], "result": {"numActive": 2, "numWaiting": "3", "numStoppedTotal": 4}})"),
        [&calls](const Json& item) {
            ++calls;
            return QString::fromStdString(item.at("name").get<std::string>());
        });
    EXPECT_EQ(page.list(), QList<QString>{QStringLiteral("a")});
    EXPECT_EQ(page.list().size(), 1);
    EXPECT_EQ(calls, 2); // built anew on every read
    EXPECT_EQ(page.result().numActive(), 2);
    // A number sent as text still counts: "3" reads as 3.
    EXPECT_EQ(page.result().numWaiting(), 3);
    EXPECT_EQ(page.result().numStoppedTotal(), 4);
}

} // namespace

namespace {

TEST(SdkTotalListTest, ItemsShareTheirMapsWithTheList)
{
    SdkTotalList<SdkItem> page(Json::parse(R"({"list": [{"name": "a", "gone": null}, {"name": "b"}]})"));
    QList<SdkItem> items = page.list();
    // Nulls are dropped from shared items as from every record.
    EXPECT_EQ(items[0].json(), Json::parse(R"({"name": "a"})"));
    // The write goes into the map the list holds, so the next list() builds its item from the
    // changed map.
    items[0].set("name", "renamed");
    EXPECT_EQ(page.list()[0].name(), QStringLiteral("renamed"));
}

TEST(SdkTotalListTest, WritingTheListLeavesItemsReadBeforeIntact)
{
    SdkTotalList<SdkItem> page(Json::parse(R"({"list": [{"name": "a"}]})"));
    QList<SdkItem> items = page.list();
    // The list copies its shared map before it writes: the item keeps its own, still valid, tree.
    page.set("list", Json::array({Json {{"name", "new"}}}));
    items[0].set("name", "still mine");
    EXPECT_EQ(items[0].name(), QStringLiteral("still mine"));
    EXPECT_EQ(page.list()[0].name(), QStringLiteral("new"));
    // A copy of the list shares the list's storage and sees the write too.
    const SdkTotalList<SdkItem> copy = page;
    page.set("total", 3);
    EXPECT_EQ(copy.total(), 3);
}

TEST(SdkTotalListTest, AnAnswerGivenAsAnRvalueIsMovedIntoThePage)
{
    Json answer = Json::parse(R"({"status": true, "msg": "", "data": {"total": 1, "list": [{"name": "a"}]}})");
    // The mapper turns the value under "data" into the page. The move gives up answer, so it must
    // not be read afterwards.
    const auto response = SdkResponse<SdkTotalList<SdkItem>>::fromJson(std::move(answer), SdkMappers::totalList<SdkItem>);
    EXPECT_TRUE(response.status);
    ASSERT_EQ(response.data.list().size(), 1);
    EXPECT_EQ(response.data.list()[0].name(), QStringLiteral("a"));
}

} // namespace
