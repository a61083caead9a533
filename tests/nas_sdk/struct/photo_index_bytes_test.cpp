// Reading the photo index from the answer's bytes gives what reading its parsed JSON gives,
// and both refuse indexes that would decode into far more than the answer holds.
#include "nas_sdk/struct/front_coded_column.h"
#include "nas_sdk/struct/photo_index_assembly.h"
#include "nas_sdk/struct/photo_index_bytes.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_photo_remote.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <ostream>

#include <algorithm>
#include <memory>
#include <string_view>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// What one reading gave: the records' objects, or that it refused the index.
struct Outcome {
    // Set when the reading threw SdkFormatError; the records are then empty, since the assignment
    // to them never took place.
    bool refused = false;
    std::vector<Json> records;
    Json envelope; // without data
};

std::vector<Json> objectsOf(const QList<SdkPhotoRemote>& photos)
{
    std::vector<Json> objects;
    for (const SdkPhotoRemote& photo : photos) {
        objects.push_back(photo.json());
    }
    return objects;
}

// The reference reading. The text has to be valid JSON with an object at the top, because a parse
// error is not caught here and would end the test.
Outcome fromTree(const std::string& text)
{
    Json answer = Json::parse(text);
    Outcome outcome;
    try {
        outcome.records = objectsOf(SdkPhotoRemote::getPhotoListFromSlimAll(answer.value("data", Json())));
    } catch (const SdkFormatError&) {
        outcome.refused = true;
    }
    // The envelope is compared by itself, so `data` is taken out after the records have been read
    // from it.
    answer.erase("data");
    outcome.envelope = answer;
    return outcome;
}

// Tells two failures apart: no value means that read() declined the bytes as a whole, while
// `refused` means that the JSON was accepted but the index in it was not.
std::optional<Outcome> fromBytes(const std::string& text)
{
    Outcome outcome;
    try {
        std::optional<PhotoIndexBytes::Answer> answer = PhotoIndexBytes::read(text);
        if (!answer) {
            return std::nullopt;
        }
        // With columns the records are built on them directly. Without them `data` is still in the
        // envelope, null if the answer had none, and goes through the same function as in
        // fromTree().
        outcome.records = answer->columns ? objectsOf(SdkPhotoRemote::fromColumns(answer->columns))
                                          : objectsOf(SdkPhotoRemote::getPhotoListFromSlimAll(
                                              answer->envelope.value("data", Json())));
        answer->envelope.erase("data");
        outcome.envelope = answer->envelope;
    } catch (const SdkFormatError&) {
        outcome.refused = true;
        // The throw leaves no answer to take the envelope from, so it is parsed from the text
        // again. For a refused index the envelopes compared are therefore two parses of the same
        // text.
        outcome.envelope = Json::parse(text);
        outcome.envelope.erase("data");
    }
    return outcome;
}

struct AnswerCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that GoogleTest allows there.
    const char* name;
    std::string text;
};

// The case's name where a test's name shows its parameter.
void PrintTo(const AnswerCase& answer, std::ostream* out)
{
    *out << answer.name;
}

// `data` is pasted in as JSON text, so a string needs its own quotes and broken JSON stays broken.
std::string envelopeOf(const std::string& data)
{
    return R"({"status": true, "msg": "", "data": )" + data + "}";
}

// An element "N|rest" keeps the first N UTF-16 units of the element before it and appends the
// rest. In Mixed, "13|b.jpg" after "/photos/2023/a.jpg" gives "/photos/2023/b.jpg", and "18|5"
// after "2023-05-01 10:00:00" gives "2023-05-01 10:00:05". In Escapes the 6 covers "/café/", which
// is seven bytes in UTF-8, and the count of the second time is itself escaped: it spells "19|" and
// repeats the whole time. In CountIntoAPair the emoji fills units 29 and 30, so a count of 30
// would split it.
const AnswerCase answerCases[] = {
    {"Mixed", envelopeOf(R"({
        "absolute_pathL": ["/photos/2023/a.jpg", "13|b.jpg", "0|/photos/2024/c.jpg", "/x/d.mov"],
        "create_timeL": ["2023-05-01 10:00:00", "18|5", "9|6 09:30:00", 7],
        "file_typeL": ["PIC", "PIC", "VIDEO", "VIDEO", "extra"],
        "has_livpL": [true, null, "true", false],
        "durationL": [0, 0, 12, "30"],
        "file_size": [10, 20, 30, 40]})")},
    {"Escapes", envelopeOf(R"({"absolute_pathL": ["\/caf\u00e9\/\ud83d\ude00 a.jpg", "6|b\"q\".jpg"],
        "create_timeL": ["2024-01-01T00:00:00", "\u0031\u0039|"], "file_typeL": ["P\u0049C", "VIDEO"],
        "has_livpL": [false, true], "durationL": [0, 5], "file_size": [1, 2]})")},
    {"LongTextsAndBackslashes", envelopeOf(R"({"absolute_pathL": ["/abcdefghijklmnop/相册/旅行 😀.jpg",
        "/abcdefghijklmnopqrstuvwx\\", "26|y\\\"z", "/abcdefghijklmnopqrstuvwxyz0123456789.jpg"],
        "create_timeL": ["2024-01-01 00:00:00", "t", "t", "t"], "file_typeL": ["PIC", "PIC", "PIC", "PICTURE-LONG-KIND"],
        "has_livpL": [true, true, false, false], "durationL": [0, 0, 0, 0], "file_size": [1, 2, 3, 4]})")},
    {"WhiteSpace", "\n { \"data\" :\t{ \"absolute_pathL\" : [ \"/a\" , \"2|b\" ] , \"create_timeL\" : [ \"t\" , \"t\" ] ,"
                   " \"file_typeL\" : [ \"PIC\" , \"PIC\" ] , \"has_livpL\" : [ true , false ] , \"durationL\" : [ 0 ,"
                   " 0 ] , \"file_size\" : [ 1 , 2 ] } , \"status\" : true , \"msg\" : \"\" } \r\n"},
    {"OddValues", envelopeOf(R"({"absolute_pathL": ["/a", "/b", "/c", "/d"], "create_timeL": ["t", "t", "t", "t", [1]],
        "file_typeL": [1.5, {"k": [1, {}]}, [], -0], "has_livpL": ["TRUE", 1, 0.0, null],
        "durationL": [9223372036854775807, -9223372036854775808, 9223372036854775808, 1e3],
        "file_size": [18446744073709551615, -1, "12", true, false, null]})")},
    {"LaterKeysWin", R"({"status": false, "msg": "x", "status": true, "data": [1], "data": {"absolute_pathL": ["/old"],
        "absolute_pathL": ["/new"], "create_timeL": ["t"], "file_typeL": ["PIC"], "has_livpL": [true],
        "durationL": [1], "file_size": [2], "other": {"deep": [[[{"x": "y"}]]]}}, "extra": [1, 2]})"},
    {"NoData", R"({"status": true, "msg": ""})"},
    {"DataNoMap", R"({"status": true, "msg": "", "data": [{"absolute_pathL": ["/a"]}]})"},
    {"ListsNoLists", envelopeOf(R"({"absolute_pathL": "not a list", "durationL": {"a": 1}})")},
    {"Empty", envelopeOf("{}")},
    {"ShortColumn", envelopeOf(R"({"absolute_pathL": ["/a", "/b"], "create_timeL": ["t", "t"], "file_typeL": ["PIC", "PIC"],
        "has_livpL": [true, true], "durationL": [0], "file_size": [1, 2]})")},
    {"BadCount", envelopeOf(R"({"absolute_pathL": ["/a", "3|b"], "create_timeL": ["t", "t"], "file_typeL": ["PIC", "PIC"],
        "has_livpL": [true, true], "durationL": [0, 0], "file_size": [1, 2]})")},
    {"BadTime", envelopeOf(R"({"absolute_pathL": ["/a"], "create_timeL": ["9|x"], "file_typeL": ["PIC"],
        "has_livpL": [true], "durationL": [0], "file_size": [1]})")},
    {"ColumnsBeforePaths", envelopeOf(R"({"file_size": [1, 2], "create_timeL": ["t", "1|u"], "absolute_pathL": ["/a", "2|b"],
        "file_typeL": ["PIC", "VIDEO"], "has_livpL": [true, false], "durationL": [0, 3]})")},
    {"ShortColumnReplacedLater", envelopeOf(R"({"absolute_pathL": ["/a", "/b"], "create_timeL": ["t", "t"],
        "file_typeL": ["PIC", "PIC"], "has_livpL": [true, true], "durationL": [0], "file_size": [1, 2], "durationL": [5, 6]})")},
    {"BadPathReplacedLater", envelopeOf(R"({"absolute_pathL": ["3|x"], "create_timeL": ["t"], "file_typeL": ["PIC"],
        "has_livpL": [true], "durationL": [0], "file_size": [1], "absolute_pathL": ["/a"]})")},
    {"BarsAndCounts", envelopeOf(R"({"absolute_pathL": ["/abcdefghijklmnopqrstuvwxyz.jpg",
        "2|abcdefghijklmnopqrstuvwxyz|ignored", "+3|x", "003|y", "0000000000000000003|z", "00000000000000000003|w",
        "/é/abcdefghijklmnopqrstuvwxyz😀", "29|x", "3|é中", "5|"],
        "create_timeL": ["2024-01-01 10:00:00", "11|11:00:00", "2|25-01-01 00:00:00", "0|", "t", "t", "t", "t", "t", "t"],
        "file_typeL": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "has_livpL": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
        "durationL": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "file_size": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]})")},
    {"PlainValueWithABar", envelopeOf(R"({"absolute_pathL": ["/abcdefghijklmnopqrstuvwxyz|b.jpg"], "create_timeL": ["t"],
        "file_typeL": [0], "has_livpL": [0], "durationL": [0], "file_size": [0]})")},
    {"CountIntoAPair", envelopeOf(R"({"absolute_pathL": ["/é/abcdefghijklmnopqrstuvwxyz😀", "30|x"], "create_timeL": ["t", "t"],
        "file_typeL": [0, 0], "has_livpL": [0, 0], "durationL": [0, 0], "file_size": [0, 0]})")},
    {"LongerColumns", envelopeOf(R"({"absolute_pathL": ["/a"], "create_timeL": ["t", "99|x"], "file_typeL": ["PIC", 1],
        "has_livpL": [true, {"x": [1]}], "durationL": [0, 2.5], "file_size": [1, "2"]})")},
};

class PhotoIndexBytesTest : public testing::TestWithParam<AnswerCase> {};

// The expectation is never written out: whatever the tree reading gives, a refusal included, the
// byte reading must give too. A new case needs only a name and a text.
TEST_P(PhotoIndexBytesTest, ReadsAsTheParsedAnswer)
{
    const Outcome expected = fromTree(GetParam().text);
    const std::optional<Outcome> read = fromBytes(GetParam().text);
    // A missing value here would mean that read() declined bytes which the JSON parser accepts.
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->refused, expected.refused);
    EXPECT_EQ(read->records, expected.records);
    EXPECT_EQ(read->envelope, expected.envelope);
}

INSTANTIATE_TEST_SUITE_P(Answers, PhotoIndexBytesTest, testing::ValuesIn(answerCases),
                         [](const testing::TestParamInfo<AnswerCase>& answer) { return std::string(answer.param.name); });

TEST(PhotoIndexBytesRefusalTest, BytesThatAreNoJsonObjectAreLeftToTheUsualReading)
{
    // The count 3 is too large for "/a", but the 02 at the very end makes the whole text invalid
    // JSON. read() must then return no value; an SdkFormatError thrown for the count would fail
    // the test.
    const std::string brokenLater = envelopeOf(R"({"absolute_pathL": ["/a", "3|b"], "create_timeL": ["t", "t"],
        "file_typeL": ["PIC", "PIC"], "has_livpL": [true, true], "durationL": [0, 0], "file_size": [1, 02]})");
    // The long strings put a tab or a cut UTF-8 sequence after 17 plain characters, the short ones
    // close to the opening quote, so the bad byte is met at different distances into a string.
    for (const std::string& text : std::vector<std::string>{
             "", "[1]", "\"text\"", "{\"status\": true", "{} x", "{\"a\" 1}", "{\"a\": tru}",
             envelopeOf(R"({"absolute_pathL": ["/\u00"]})"), envelopeOf("{\"absolute_pathL\": [\"/\xff\"]}"),
             envelopeOf("{\"absolute_pathL\": [\"/a\tb\"]}"),
             envelopeOf("{\"absolute_pathL\": [\"/abcdefghijklmnop\tq\"]}"),
             envelopeOf("{\"absolute_pathL\": [\"/abcdefghijklmnop\xc3\"]}"), envelopeOf(R"({"durationL": [01]})"),
             envelopeOf(R"({"other": [1,]})"), envelopeOf(R"({"absolute_pathL": ["/a"] "x": 1})"), brokenLater}) {
        SCOPED_TRACE(text);
        // Checks the table itself: each text is either no JSON or, like "[1]", JSON that is no
        // object. accept() comes first because parse() throws on invalid text.
        EXPECT_FALSE(Json::accept(text) && Json::parse(text).is_object());
        EXPECT_FALSE(PhotoIndexBytes::read(text).has_value());
    }
}

TEST(PhotoIndexBytesRefusalTest, AnAnswerCutAnywhereIsNoJsonAndIsReadWithinItsBytes)
{
    // Each cut of an answer with escapes, in a buffer of exactly its size: the sanitizers see any
    // read past it (a cut right after a backslash included).
    const std::string whole = envelopeOf(R"({"absolute_pathL": ["\/caf\u00e9\/a.jpg", "6|b\"q\".jpg"],
        "create_timeL": ["2024-01-01 00:00:00", "\u0031\u0039|"], "file_typeL": ["P\u0049C", "\\"],
        "has_livpL": [false, true], "durationL": [0, 5], "file_size": [1, 2]})");
    // Shows that the uncut answer is read, so that the failures below are due to the cut alone.
    ASSERT_TRUE(PhotoIndexBytes::read(whole).has_value());
    // The size stops one short of the whole, and the last byte is the closing brace, so every cut
    // lacks at least that.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(whole.substr(0, size));
        // At size 0 one byte is allocated all the same, while the view handed over stays empty.
        const std::unique_ptr<char[]> cut(new char[std::max<std::size_t>(size, 1)]);
        std::copy_n(whole.data(), size, cut.get());
        EXPECT_FALSE(PhotoIndexBytes::read(std::string_view(cut.get(), size)).has_value());
    }
}

// The paths of an outcome's records.
std::vector<std::string> pathsOf(const Outcome& outcome)
{
    std::vector<std::string> paths;
    for (const Json& record : outcome.records) {
        paths.push_back(record.value("absolute_path", std::string()));
    }
    return paths;
}

// Builds chains at random along with the paths they must decode to, so both readings are checked
// against a third result and not just against each other. Units and bytes differ here: "é" is one
// unit and two bytes, "中" one and three, "😀" two and four.
TEST(PhotoIndexFrontCodingTest, ChainsCountUtf16CodeUnitsOnBothReadings)
{
    // Values of ASCII, two-, three- and four-byte characters, each written against the one before
    // with a count that may land anywhere in it, past it or inside a surrogate pair.
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("/"), QStringLiteral("é"), QStringLiteral("中"),
                                QStringLiteral("😀"), QStringLiteral("bcdefgh"), QStringLiteral(" 2021-")};
    // A fixed seed gives the same chains on each run, so a failing chain number can be reproduced.
    std::uint32_t seed = 7;
    // A linear congruential generator that relies on unsigned wrap-around. The upper half is used
    // because the low bits of such a generator repeat after short periods. `below` must not be 0.
    const auto draw = [&seed](std::uint32_t below) {
        seed = seed * 1103515245U + 12345U;
        return (seed >> 16U) % below;
    };
    int refusals = 0;
    for (int chain = 0; chain < 60; ++chain) {
        SCOPED_TRACE(chain);
        QString previous;
        std::vector<std::string> elements;
        std::vector<std::string> expected;
        bool refused = false;
        // A chain ends at 12 elements or at its first bad count, so a bad element is the last one.
        while (elements.size() < 12 && !refused) {
            QString suffix;
            for (std::uint32_t k = draw(4); k > 0; --k) {
                suffix += pieces[static_cast<qsizetype>(draw(static_cast<std::uint32_t>(pieces.size())))];
            }
            // The first element has nothing to be written against and must be plain; later ones
            // are plain about one time in six. No piece contains a bar, so a plain element cannot
            // pass for a counted one.
            if (elements.empty() || draw(6) == 0) {
                elements.push_back(suffix.toStdString());
                previous = suffix;
            } else {
                // The added 1 lets the count reach the full length and keeps the bound above 0
                // when the previous value is empty.
                auto units = static_cast<qsizetype>(draw(static_cast<std::uint32_t>(previous.size()) + 1));
                const bool wrong = draw(10) == 0; // past the value or inside a pair, once in a while
                // A count already inside a pair is bad enough and stays. In "a😀", three units
                // long, 2 falls between the halves and is kept, while 1 is replaced by 4, one past
                // the end. A count equal to the length is left as it is and remains valid.
                if (wrong && units < previous.size() && !previous.at(units).isLowSurrogate()) {
                    units = previous.size() + 1;
                } else if (!wrong && units > 0 && previous.at(units - 1).isHighSurrogate()) {
                    // A good count must not split a pair, so it steps back in front of it: 2
                    // becomes 1 in "a😀".
                    --units;
                }
                elements.push_back(std::to_string(units) + '|' + suffix.toStdString());
                // Judged from the final count and not from `wrong`, which may have left a valid
                // one. The length is tested first, since at() must not be called past the end.
                refused = units > previous.size() || (units > 0 && previous.at(units - 1).isHighSurrogate());
                previous = previous.left(units) + suffix;
            }
            expected.push_back(previous.toStdString());
        }
        refusals += refused ? 1 : 0;
        const std::size_t count = elements.size();
        // The other five columns are zeros of the same length as the paths, which leaves the paths
        // as the only cause of a refusal.
        Json others = Json::array();
        for (std::size_t i = 0; i < count; ++i) {
            others.push_back(0);
        }
        // Suffixes are made of whole pieces, so the elements are valid UTF-8 and dump() does not
        // throw, even where a count splits a pair.
        const std::string text = envelopeOf(Json {{"absolute_pathL", elements}, {"create_timeL", others},
            {"file_typeL", others}, {"has_livpL", others}, {"durationL", others}, {"file_size", others}}.dump());
        const Outcome tree = fromTree(text);
        const std::optional<Outcome> bytes = fromBytes(text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(tree.refused, refused);
        EXPECT_EQ(bytes->refused, refused);
        // After a bad count `expected` ends with a value that no reading should give, so the paths
        // are compared for good chains only.
        if (!refused) {
            EXPECT_EQ(pathsOf(tree), expected);
            EXPECT_EQ(pathsOf(*bytes), expected);
        }
    }
    // Guards the generator: with no refusals, or nothing but refusals, one of the two outcomes
    // would go untested.
    EXPECT_GT(refusals, 0);
    EXPECT_LT(refusals, 60);
}

// An index whose paths grow by `step` bytes from element to element, each written against the
// one before in a few bytes: "N|xxxx".
std::string growingIndex(std::size_t first, std::size_t step, std::size_t count)
{
    // `first` must be at least 1, as the slash takes one byte and first - 1 is unsigned.
    // growingIndex(3, 2, 3) gives "/aa", "3|bb" and "5|bb", which decode to paths of 3, 5 and 7
    // bytes.
    std::string paths = "[\"/" + std::string(first - 1, 'a') + '"';
    // Length of the path before the element being written, and so its count. The text is ASCII, so
    // bytes and UTF-16 units agree.
    std::size_t length = first;
    for (std::size_t i = 1; i < count; ++i) {
        paths += ",\"" + std::to_string(length) + '|' + std::string(step, 'b') + '"';
        length += step;
    }
    paths += ']';
    std::string others = "[";
    for (std::size_t i = 0; i < count; ++i) {
        others += i == 0 ? "0" : ",0";
    }
    others += ']';
    return envelopeOf(R"({"absolute_pathL": )" + paths + R"(, "create_timeL": )" + others + R"(, "file_typeL": )"
                      + others + R"(, "has_livpL": )" + others + R"(, "durationL": )" + others + R"(, "file_size": )"
                      + others + "}");
}

TEST(PhotoIndexLimitsTest, AValueMayNotOutgrowTheLongestPath)
{
    constexpr std::size_t longest = FrontCodedColumn::maxValueBytes;
    // The limit is inclusive and holds for plain and decoded values alike: longest - 4 plus 4
    // bytes is read, plus 5 is refused. The last row adds one byte per element up to a path of
    // 10,000, about 50 million bytes in all.
    const struct {
        const char* name;
        std::string text;
        bool refused;
    } cases[] = {
        {"plain value at the limit", growingIndex(longest, 0, 1), false},
        {"plain value past it", growingIndex(longest + 1, 0, 1), true},
        {"decoded value at the limit", growingIndex(longest - 4, 4, 2), false},
        {"decoded value past it", growingIndex(longest - 4, 5, 2), true},
        {"a chain that grows without end", growingIndex(1, 1, 10000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromTree(c.text).refused, c.refused);
        const std::optional<Outcome> read = fromBytes(c.text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->refused, c.refused);
    }
}

TEST(PhotoIndexLimitsTest, TheDecodedTotalStaysWithinAFactorOfTheAnswer)
{
    // Elements of about 8 bytes that each stand for a path of 1,000: 125 times their size. A
    // few fit in the slack; a collection of them does not, and nor does the element-per-element
    // bomb of 12-byte elements copying a long value.
    const std::string few = growingIndex(1000, 0, 40);
    // 5,000 paths of 1,000 bytes are 5 million bytes from a text of about 91,000, some 55 times
    // its size. The bomb below makes 80 million from about 364,000, some 220 times.
    const std::string many = growingIndex(1000, 0, 5000);
    const std::string bomb = growingIndex(4000, 0, 20000);
    for (const auto& [text, refused] : {std::pair {few, false}, std::pair {many, true}, std::pair {bomb, true}}) {
        EXPECT_EQ(fromTree(text).refused, refused);
        const std::optional<Outcome> read = fromBytes(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->refused, refused);
    }
    // A usual collection is far within the bound.
    const std::string usual = growingIndex(40, 0, 5000);
    EXPECT_FALSE(fromTree(usual).refused);
    // A factor lowered below 16 stops the build, so the margin for ordinary collections cannot
    // shrink unnoticed.
    static_assert(PhotoIndexAssembly::expansionFactor >= 16);
}

} // namespace
