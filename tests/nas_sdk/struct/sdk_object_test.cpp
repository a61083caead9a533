/*
 * Pins the conversion rules of SdkObject, the JSON map that the typed records are built on. The
 * first tests put one value under "k" and read it through each typed getter, so the tables are the
 * reference for what a getter accepts. Later ones cover null handling, masking in the text form,
 * and sharing of the map between copies. Two small record classes then show that the field macros
 * follow the same rules.
 */
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_object.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// A record holding `value` under "k", or nothing when `value` is empty.
SdkObject recordWith(const std::optional<Json>& value)
{
    // An absent value gives a record without the key, so the tables can hold the missing case as
    // one more row.
    return value ? SdkObject(Json{{"k", *value}}) : SdkObject();
}

// Keeps a missing key apart from the text "null" or an empty text in the trace.
std::string describe(const std::optional<Json>& value)
{
    return value ? value->dump() : "(missing)";
}

// Text is trimmed and may carry a sign or a 0x prefix: "0x1F" is 1 * 16 + 15 = 31. Reals are
// refused even when whole, so 3.0 gives -1. Values outside the signed 64-bit range give -1 instead
// of wrapping, whether they come as text or as an unsigned number. Since -1 is also a valid value,
// the result alone can't tell it from a failure.
TEST(SdkObjectTest, GetIntConvertsEveryKindOfValue)
{
    const struct {
        std::optional<Json> value;
        qint64 expected;
    } cases[] = {
        {Json(42), 42},
        {Json("42"), 42},
        {Json("  42 \t"), 42},
        {Json("-7"), -7},
        {Json("+7"), 7},
        {Json("0x1F"), 31},
        {Json("-0x10"), -16},
        {Json("0x"), -1},
        {Json(3.0), -1},
        {Json("3.5"), -1},
        {Json(true), -1},
        {Json("abc"), -1},
        {Json(""), -1},
        {Json("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {Json("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {Json("9223372036854775808"), -1},
        {Json(std::numeric_limits<std::uint64_t>::max()), -1},
        {Json::array({1}), -1},
        {std::nullopt, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(recordWith(c.value).getInt("k"), c.expected);
    }
}

// Case is ignored but blanks are not, so " true" is false although getInt would trim. The number 1
// is not true either.
TEST(SdkObjectTest, GetBoolAcceptsOnlyBooleansAndTheirTexts)
{
    const struct {
        std::optional<Json> value;
        bool expected;
    } cases[] = {
        {Json(true), true},     {Json("true"), true},  {Json("TRUE"), true}, {Json("True"), true},
        {Json(false), false},   {Json("false"), false}, {Json("yes"), false}, {Json(1), false},
        {Json(" true"), false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(recordWith(c.value).getBool("k"), c.expected);
    }
}

// Whole reals keep their ".0", so 3.0 and 3 stay distinct. Large values are written out up to 1e20
// and take an exponent at 1e21; on the small side 0.000001 is written out and 1.5e-7 is not. Lists
// and maps are printed without quotes, so the result can't be parsed back as JSON.
TEST(SdkObjectTest, GetStringGivesTheTextForm)
{
    const struct {
        std::optional<Json> value;
        const char* expected;
    } cases[] = {
        {std::nullopt, ""},
        {Json(5), "5"},
        {Json(-5), "-5"},
        {Json(2.5), "2.5"},
        {Json(3.0), "3.0"},
        {Json(0.1), "0.1"},
        {Json(-0.0), "-0.0"},
        {Json(1e21), "1e+21"},
        {Json(1e20), "100000000000000000000.0"},
        {Json(1.5e-7), "1.5e-7"},
        {Json(0.000001), "0.000001"},
        {Json(true), "true"},
        {Json("héllo"), "héllo"},
        {Json::array({1, 2}), "[1, 2]"},
        {Json::parse(R"({"a": 1, "b": [true, "x", null, 1.0]})"), "{a: 1, b: [true, x, null, 1.0]}"},
        {Json::object(), "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.value));
        EXPECT_EQ(recordWith(c.value).getString("k"), QString::fromUtf8(c.expected));
    }
}

// Unlike the other typed getters this one throws on a wrong type, numeric text included. Only a
// missing or null value falls back to 0.0.
TEST(SdkObjectTest, GetDoubleReadsNumbersAndRejectsOtherValues)
{
    EXPECT_EQ(recordWith(std::nullopt).getDouble("k"), 0.0);
    EXPECT_EQ(recordWith(Json(7)).getDouble("k"), 7.0);
    EXPECT_EQ(recordWith(Json(2.5)).getDouble("k"), 2.5);
    for (const Json& bad : {Json("2.5"), Json(true), Json::array(), Json::object()}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(recordWith(bad).getDouble("k"), SdkFormatError);
    }
    // A null stored later by set reads like a missing key.
    SdkObject record;
    record.set("k", nullptr);
    EXPECT_EQ(record.getDouble("k"), 0.0);
}

// Only nulls at the top level are dropped: "a" vanishes, while "d" inside "c" stays in the map.
TEST(SdkObjectTest, ConstructorDropsNullsAndIgnoresNonMaps)
{
    const SdkObject record(Json::parse(R"({"a": null, "b": 1, "c": {"d": null}})"));
    EXPECT_TRUE(record.get("a").is_null());
    EXPECT_EQ(record.getString("a"), QString());
    EXPECT_EQ(record.toString(), QStringLiteral(R"({"b":1,"c":{"d":null}})"));
    // Anything but a map, a bare null included, gives an empty record instead of an error.
    for (const Json& notAMap : {Json(), Json::array({1}), Json("x"), Json(3)}) {
        EXPECT_EQ(SdkObject(notAMap).toString(), QStringLiteral("{}"));
    }
}

// Masking reaches nested maps and touches only the printed text. The getter still returns the real
// value, so logging must go through toString and not through the JSON.
TEST(SdkObjectTest, TextFormMasksSecretsButTheMapKeepsThem)
{
    const SdkObject record(Json::parse(R"({"sessionid": "s3cret", "user": {"pwd_md5": "abc"}, "nas_sn": "SN1"})"));
    EXPECT_EQ(record.toString(), QStringLiteral(R"({"sessionid":"***","user":{"pwd_md5":"***"},"nas_sn":"SN1"})"));
    EXPECT_EQ(record.getString("sessionid"), QStringLiteral("s3cret"));
}

TEST(SdkObjectTest, MapAndListOfAnotherTypeAreNewAndNotStored)
{
    SdkObject record(Json::parse(R"({"list": [1, 2], "map": {"x": 1}})"));
    // The stored value is a list, so this is a fresh empty map. Writing into it below must not
    // replace or change the list.
    Json map = record.getMap("list");
    EXPECT_EQ(map, Json::object());
    map["written"] = 1;
    EXPECT_EQ(record.get("list"), Json::array({1, 2}));
    EXPECT_EQ(record.getList("map"), Json::array());
    EXPECT_EQ(record.getMap("map"), Json({{"x", 1}}));
    EXPECT_EQ(record.getList("list"), Json::array({1, 2}));
    EXPECT_EQ(record.getMap("missing"), Json::object());
}

// Copy construction and assignment both share the map, so a write through any of the three holders
// shows in the others.
TEST(SdkObjectTest, CopiesShareTheMap)
{
    SdkObject original(Json{{"a", 1}});
    SdkObject copy = original;
    SdkObject assigned;
    assigned = original;
    // set hands back the value it stored.
    EXPECT_EQ(copy.set("a", "two"), Json("two"));
    assigned.set("b", true);
    EXPECT_EQ(original.getString("a"), QStringLiteral("two"));
    EXPECT_TRUE(original.getBool("b"));
    // A "moved-from" record still has its map.
    SdkObject target = std::move(copy);
    EXPECT_EQ(copy.getString("a"), QStringLiteral("two")); // NOLINT(bugprone-use-after-move)
    // A record built from another's JSON is a record of its own.
    SdkObject separate(original.json());
    // Going through the JSON copies the content, which is the way to get an independent record.
    separate.set("a", 3);
    EXPECT_EQ(original.getString("a"), QStringLiteral("two"));
}

// The smallest use of the field macros: getter and setter name the same key, so what one writes
// the other reads. The inherited constructors let it be built from JSON.
class SdkOwner : public SdkObject {
public:
    using SdkObject::SdkObject;
    SDK_STRING(name, "name")
    SDK_SET_STRING(setName, "name")
};

// Has a getter for each kind of field, and setters for some of them. The record macros also take
// the nested class, which must itself be constructible from JSON.
class SdkSample : public SdkObject {
public:
    using SdkObject::SdkObject;
    SDK_STRING(fileName, "file_name")
    SDK_INT(size, "size")
    SDK_BOOL(isDir, "is_dir")
    SDK_DOUBLE(rate, "rate")
    SDK_MAP(extra, "extra")
    SDK_LIST(tags, "tags")
    SDK_MAP_RECORD(owner, SdkOwner, "owner")
    SDK_RECORD_LIST(children, SdkOwner, "children")
    SDK_SET_INT(setSize, "size")
    SDK_SET_BOOL(setIsDir, "is_dir")
    SDK_SET_DOUBLE(setRate, "rate")
    SDK_SET_RECORD(setOwner, SdkOwner, "owner")
};

// The declared getters convert just as the generic ones do: "12" reads as 12, the list under
// "extra" as an empty map, the missing is_dir as false. Of the four children the 5 and the "x" are
// dropped, which puts c2 at index 1.
TEST(SdkObjectTest, DeclaredFieldsReadAndWriteThroughTheMap)
{
    SdkSample sample(Json::parse(R"({"file_name": "a.txt", "size": "12", "rate": 1,
        "extra": [1], "tags": ["x"], "owner": {"name": "bob"},
        "children": [{"name": "c1"}, 5, "x", {"name": "c2"}]})"));
    EXPECT_EQ(sample.fileName(), QStringLiteral("a.txt"));
    EXPECT_EQ(sample.size(), 12);
    EXPECT_FALSE(sample.isDir());
    EXPECT_EQ(sample.rate(), 1.0);
    EXPECT_EQ(sample.extra(), Json::object());
    EXPECT_EQ(sample.tags(), Json::array({"x"}));
    EXPECT_EQ(sample.owner().name(), QStringLiteral("bob"));
    const QList<SdkOwner> children = sample.children();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[1].name(), QStringLiteral("c2"));

    // Nested records are built anew from a copy: writing one leaves the parent alone.
    sample.owner().setName(QStringLiteral("eve"));
    EXPECT_EQ(sample.owner().name(), QStringLiteral("bob"));

    sample.setSize(7);
    sample.setIsDir(true);
    sample.setRate(0.5);
    SdkOwner owner;
    owner.setName(QStringLiteral("eve"));
    // To change a nested record, change one separately and store it back; writing to the result of
    // owner() has no effect on the parent.
    sample.setOwner(owner);
    // get returns the raw JSON, which shows that the setters store real numbers and booleans, not
    // their text.
    EXPECT_EQ(sample.get("size"), Json(7));
    EXPECT_EQ(sample.get("is_dir"), Json(true));
    EXPECT_EQ(sample.get("rate"), Json(0.5));
    EXPECT_EQ(sample.owner().name(), QStringLiteral("eve"));
}

} // namespace

namespace {

// A map whose member "deep" nests lists this many levels, built in place so that no copy of
// the tree recurses; the innermost list holds a secret member.
nlohmann::ordered_json deepMap(int levels)
{
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    // Must come before "deep": adding a member later could move the members of an ordered map and
    // leave the pointer below dangling.
    root["nas"] = "SN1";
    nlohmann::ordered_json* level = &root["deep"];
    for (int depth = 0; depth < levels; ++depth) {
        *level = nlohmann::ordered_json::array({nullptr});
        // Steps into the single null just stored, which the next round replaces by a list. Nothing
        // is added beside it, so the pointer stays valid.
        level = &(*level)[0];
    }
    *level = nlohmann::ordered_json {{"sid", "SECRET"}};
    return root;
}

// 100000 levels written out would need 200000 brackets, so a text under 4000 characters proves the
// cut. Members before the deep part are still printed, and the secret at the bottom must not
// appear at all, not even unmasked by the cut.
TEST(SdkObjectTest, TheTextFormOfATreeDeeperThanParsedJsonIsCutNotWalked)
{
    const SdkObject record(deepMap(100000));
    const QString text = record.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"nas":"SN1","deep":[[)"))) << text.left(40).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SECRET")));
    EXPECT_LT(text.size(), 4000);
}

} // namespace
