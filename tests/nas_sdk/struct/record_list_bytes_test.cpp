// A listing read from its bytes into records on rows gives what its parsed JSON gives: the same
// envelope, the same records, and every getter the same value; bytes the parse would refuse are
// left to the usual reading.
#include "nas_sdk/struct/record_list_bytes.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/util/json_depth.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// What a record's getters give for one key, and its map.
struct Reading {
    QString text;
    qint64 integer = 0;
    bool flag = false;
    std::optional<double> real; // none: getDouble refused the value
    // Compares all four values, so a getDouble that refuses on one side and answers on the other
    // is a difference.
    bool operator==(const Reading&) const = default;
};

Reading readingOf(const SdkFileItem& item, const std::string& key)
{
    // These three getters stand outside the try: for them any exception fails the test, whereas a
    // refusal by getDouble is one of the results to compare.
    Reading reading {item.getString(key), item.getInt(key), item.getBool(key), std::nullopt};
    try {
        reading.real = item.getDouble(key);
    } catch (const SdkFormatError&) {
    }
    return reading;
}

void PrintTo(const Reading& reading, std::ostream* out)
{
    *out << reading.text.toStdString() << " / " << reading.integer << " / " << reading.flag << " / "
         << (reading.real ? std::to_string(*reading.real) : std::string("refused"));
}

struct ListingCase {
    // Serves as the test's name as well, so it must be unique and made of characters GoogleTest
    // accepts.
    const char* name;
    std::string text;
};

void PrintTo(const ListingCase& listing, std::ostream* out)
{
    *out << listing.name;
}

std::string envelopeOf(const std::string& data)
{
    return R"({"status": true, "msg": "", "data": )" + data + "}";
}

// OtherElementsLeftOut has six elements but two records, so rows number the maps and not the
// elements: "/b" is row 0 and "/a" row 1. In ListThenNoList the later text replaces the list, so
// no records are expected. In DeepButAllowed the envelope, the list and the record take three
// levels, and maxDepth - 3 brackets fill the rest exactly.
const ListingCase listingCases[] = {
    {"Entries", envelopeOf(R"([{"absolute_path": "/Photos/a.jpg", "file_name": "a.jpg", "file_size": 1048576,
        "is_file": true, "has_livp": false, "width": 4032, "file_type": "PIC"},
        {"absolute_path": "/Photos", "file_name": "Photos", "is_file": false, "file_size": -1}])")},
    {"OtherElementsLeftOut", envelopeOf(R"([7, "text", {"absolute_path": "/b"}, null, [1, {"x": 2}], {"absolute_path": "/a"}])")},
    {"ValuesOfEveryKind", envelopeOf(R"([{"file_size": "42", "width": " 0x1F ", "height": 3.0, "is_file": "TRUE",
        "is_usb": 1, "status": 18446744073709551615, "file_name": 2.5, "uname": null, "address": {"k": [1, "v"]},
        "create_time": ["a", 1], "modify_time": true, "is_shared": "yes", "is_dual": -0, "file_ext_name": 1e3,
        "absolute_path": -9223372036854775808}])")},
    {"EscapesAndText", envelopeOf(R"([{"file_name": "caf\u00e9 \ud83d\ude00 \"q\"", "absolute_path": "/相册/旅行 😀.jpg",
        "uname": "a\\b", "file_path": "\/x\/y"}])")},
    {"LaterKeysWin", R"({"status": false, "data": [{"a": 1}], "msg": "x", "status": true, "msg": "",
        "data": [{"file_name": "old", "file_size": 1, "file_name": "new", "is_file": true, "is_file": null}]})"},
    {"WhiteSpace", "\n { \"data\" :\t[ { \"file_name\" : \"a\" , \"file_size\" : 7 } , 3 ] , \"status\" : true ,"
                   " \"msg\" : \"\" } \r\n"},
    {"EmptyObjectsAndList", envelopeOf(R"([{}, {"file_name": "x"}, {}])")},
    {"EmptyList", envelopeOf("[]")},
    {"DataNoList", envelopeOf(R"({"list": [{"file_name": "a"}]})")},
    {"DataText", envelopeOf(R"("done")")},
    {"DataNull", envelopeOf("null")},
    {"NoData", R"({"status": true, "msg": ""})"},
    {"ListThenNoList", R"({"status": true, "msg": "", "data": [{"file_name": "a"}], "data": "later"})"},
    {"BadEnvelope", R"({"status": "yes", "msg": 3, "data": [{"file_name": "a"}]})"},
    {"DeepButAllowed", envelopeOf("[{\"file_name\": \"a\", \"tree\": " + std::string(JsonDepth::maxDepth - 3, '[')
                                  + std::string(JsonDepth::maxDepth - 3, ']') + "}]")},
};

// The expected outcome: the envelope without `data` and the records of its map elements, from
// the parsed answer; none when the parse refuses it or it is no object.
struct Parsed {
    Json envelope;
    // An empty list gives a value with no records; data that is missing or no list gives no value
    // at all.
    std::optional<std::vector<SdkFileItem>> records; // when `data` is a list
};

std::optional<Parsed> parsedOf(const std::string& text)
{
    // Text that is refused comes back as a discarded value, so it is tested for and not caught.
    Json answer = JsonDepth::parse(text);
    if (answer.is_discarded() || !answer.is_object()) {
        return std::nullopt;
    }
    Parsed parsed;
    // contains() has to come first: operator[] on a missing key would add a null `data` to the
    // envelope that is compared later.
    if (answer.contains("data") && answer["data"].is_array()) {
        parsed.records.emplace();
        for (const Json& element : answer["data"]) {
            if (element.is_object()) {
                parsed.records->emplace_back(element);
            }
        }
        // Only a list is taken out. Any other `data` stays in the envelope, where the byte reading
        // is expected to leave it too.
        answer.erase("data");
    }
    parsed.envelope = std::move(answer);
    return parsed;
}

class RecordListBytesTest : public testing::TestWithParam<ListingCase> {};

TEST_P(RecordListBytesTest, ReadsAsTheParsedAnswer)
{
    const std::optional<Parsed> expected = parsedOf(GetParam().text);
    ASSERT_TRUE(expected.has_value());
    const std::optional<RecordListBytes::Answer> read = RecordListBytes::read(QByteArray::fromStdString(GetParam().text));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->envelope, expected->envelope);
    // A null pointer has to go with data that is no list; an empty list still needs a records
    // object, with size 0.
    ASSERT_EQ(read->records != nullptr, expected->records.has_value());
    if (!expected->records) {
        return;
    }
    ASSERT_EQ(read->records->size(), expected->records->size());
    for (std::size_t row = 0; row < read->records->size(); ++row) {
        SCOPED_TRACE(row);
        const SdkFileItem& tree = (*expected->records)[row];
        // Getters first, while the record still reads its row; then its map.
        const SdkFileItem onRow(SdkObject::RawRow {read->records, static_cast<std::uint32_t>(row)});
        // The fixed keys are asked of each record, even of {}, so what the getters give for an
        // absent key is compared as well. The record's own keys are added below.
        std::set<std::string> keys {"file_name", "file_size", "is_file", "missing"};
        for (const auto& [key, value] : tree.json().items()) {
            keys.insert(key);
        }
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            EXPECT_EQ(readingOf(onRow, key), readingOf(tree, key));
        }
        EXPECT_EQ(onRow.fileName(), tree.fileName());
        // The map built from the row must equal the parsed one, with later duplicates of a key
        // winning and the keys in the same order, since ordered_json compares order too.
        EXPECT_EQ(onRow.json(), tree.json());
        EXPECT_EQ(onRow.get("file_name"), tree.get("file_name"));
    }
}

INSTANTIATE_TEST_SUITE_P(Listings, RecordListBytesTest, testing::ValuesIn(listingCases),
                         [](const testing::TestParamInfo<ListingCase>& listing) { return std::string(listing.param.name); });

TEST(RecordListBytesRefusalTest, BytesThatTheParseRefusesAreLeftToTheUsualReading)
{
    // One bracket more than in DeepButAllowed: three levels around maxDepth - 2 brackets come to
    // maxDepth + 1.
    const std::string tooDeep = envelopeOf("[{\"tree\": " + std::string(JsonDepth::maxDepth - 2, '[')
                                           + std::string(JsonDepth::maxDepth - 2, ']') + "}]");
    for (const std::string& text : std::vector<std::string> {"", "[1]", "\"text\"", "{\"status\": true", "{} x",
             envelopeOf(R"([{"file_name": "a"},])"), envelopeOf(R"([{"file_name": "a" "b": 1}])"),
             envelopeOf(R"([{"file_name": tru}])"), envelopeOf(R"([{"file_size": 01}])"),
             envelopeOf("[{\"file_name\": \"a\tb\"}]"), envelopeOf("[{\"file_name\": \"\xff\"}]"),
             envelopeOf(R"([{"file_name": "\u00"}])"), envelopeOf(R"([{"a": [1,]}])"), envelopeOf(R"([1 2])"),
             tooDeep}) {
        SCOPED_TRACE(text);
        // Confirms that the parse refuses the text, or finds no object in it, before the byte
        // reading is asked to do likewise.
        EXPECT_FALSE(parsedOf(text).has_value());
        EXPECT_FALSE(RecordListBytes::read(QByteArray::fromStdString(text)).has_value());
    }
}

TEST(RecordListBytesRefusalTest, AnEscapedKeyInARecordIsLeftToTheUsualReading)
{
    EXPECT_FALSE(RecordListBytes::read(QByteArray::fromStdString(envelopeOf(R"([{"file\u005fname": "a"}])"))).has_value());
}

TEST(RecordOnRowTest, AWriteGivesTheRecordAMapThatItsCopiesShare)
{
    const std::optional<RecordListBytes::Answer> read
        = RecordListBytes::read(QByteArray::fromStdString(envelopeOf(R"([{"file_name": "a", "file_size": 1}])")));
    ASSERT_TRUE(read.has_value() && read->records != nullptr);
    SdkFileItem item(SdkObject::RawRow {read->records, 0});
    // The copy has to be made before the write, while both still read the row, to show that the
    // write reaches it as well.
    const SdkFileItem copy = item;
    item.setFileName(QStringLiteral("b"));
    EXPECT_EQ(copy.fileName(), QStringLiteral("b"));
    // The size was never written, so it must have come over from the row into the new map.
    EXPECT_EQ(copy.fileSize(), 1);
    EXPECT_EQ(copy.json(), (Json {{"file_name", "b"}, {"file_size", 1}}));
    // A record made afresh from the same row still reads "a": the write went to the shared map and
    // left the row as it was.
    const SdkFileItem other(SdkObject::RawRow {read->records, 0});
    EXPECT_EQ(other.fileName(), QStringLiteral("a"));
}

} // namespace
