// The qualities a video plays in: the device's list with "0P" added when it has none, the VRUX
// channel's single entry, and the answers that cannot be used.
#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/video_player/quality_list.h"
#include "app/pages/video_player/transcode_release.h"

#include <ostream>

namespace {

using namespace video_player_test;

// Compares the titles and addresses that come out of QualityList, first for lists built in memory
// and then for lists loaded from the test device. The ListCase rows go straight into fromDevice,
// while the QualityLoadTest cases await load against the media routes, so a different device
// answer has to be set in mediaRoutes before load is called. The bad answers run through that same
// load and must give both a usable list and a recorded problem.
struct ListCase {
    const char* name;
    QList<std::pair<QString, QString>> device;
    bool vrux;
    QStringList titles;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const ListCase& row, std::ostream* out)
{
    *out << row.name;
}

class QualityListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(QualityListTest, TheDevicesEntriesAndTheUntranscodedStream)
{
    QList<SdkPlayItemInfo> device;
    // The rows hold plain title and address pairs; entry turns each into the item type that
    // fromDevice takes.
    for (const auto& [title, url] : GetParam().device) {
        device.append(QualityList::entry(title, url));
    }
    // The order of the result counts as well as its content. A missing 0P goes to the end, but one
    // that the device lists keeps its place: 480P, 0P, 720P stays as it is, with 0P second.
    const QList<SdkPlayItemInfo> list = QualityList::fromDevice(device, GetParam().vrux);
    EXPECT_EQ(QualityList::titles(list), GetParam().titles);
}

// The row's name becomes the last part of the test's name, so it must be unique in the suite and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lists, QualityListTest,
    ::testing::Values(ListCase {"no_entries", {}, false, {QStringLiteral("0P")}},
        ListCase {"no_untranscoded", {{"480P", "?q=480"}, {"720P", "?q=720"}}, false,
            {QStringLiteral("480P"), QStringLiteral("720P"), QStringLiteral("0P")}},
        ListCase {"untranscoded_not_last", {{"480P", "?q=480"}, {"0P", "?q=0"}, {"720P", "?q=720"}}, false,
            {QStringLiteral("480P"), QStringLiteral("0P"), QStringLiteral("720P")}},
        ListCase {"vrux_adds_nothing", {{"480P", "?q=480"}}, true, {QStringLiteral("480P")}}),
    [](const ::testing::TestParamInfo<ListCase>& row) { return std::string(row.param.name); });

TEST(QualityListEntries, TheUntranscodedAndTheVruxEntry)
{
    // An empty device list leaves the added entry alone in the result, so its address can be
    // checked. It differs from the VRUX entry in caps alone: demin10X here, demax below, under the
    // same title 0P.
    const QList<SdkPlayItemInfo> appended = QualityList::fromDevice({}, false);
    ASSERT_EQ(appended.size(), 1);
    EXPECT_EQ(appended[0].url(), QStringLiteral("?caps=demin10X&ffmode=3"));
    const QList<SdkPlayItemInfo> vrux = QualityList::vrux();
    ASSERT_EQ(vrux.size(), 1);
    EXPECT_EQ(vrux[0].title(), QStringLiteral("0P"));
    EXPECT_EQ(vrux[0].url(), QStringLiteral("?caps=demax&ffmode=3"));
    // A title that is not in the list gives -1, so a caller has to test the result before using it
    // as an index.
    EXPECT_EQ(QualityList::indexOf(vrux, QStringLiteral("720P")), -1);
}

class QualityLoadTest : public VideoPlayerTest {
protected:
    // Waits for the load of one fixed file, so that the cases differ only in the VRUX flag and in
    // what the route answers.
    QualityList::Load load(bool vrux = false)
    {
        return await(QualityList::load(TranscodeRelease::playInfoPath(QStringLiteral("U1000"), QStringLiteral("/sample.mp4")), vrux));
    }
};

TEST_F(QualityLoadTest, TheDevicesListPlaysItsLastEntry)
{
    QualityList::Load without = load();
    EXPECT_FALSE(without.problem.has_value());
    EXPECT_EQ(QualityList::titles(without.plist), (QStringList {"480P", "720P", "0P"}));
    // One load makes one request for the list, and it carries the same caps and ffmode as the
    // added 0P entry.
    const auto asked = requestsFor("/orvanas/media/play/U1000/sample.mp4/index.list");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0].queryValue("caps"), std::optional<std::string>("demin10X"));
    EXPECT_EQ(asked[0].queryValue("ffmode"), std::optional<std::string>("3"));

    // The answer changes between two loads of the same file, so the second result also shows that
    // the first list is not used again.
    mediaRoutes->setPlayInfo("sample.mp4", MediaEndpoints::playInfoWithUntranscoded());
    QualityList::Load with = load();
    EXPECT_EQ(QualityList::titles(with.plist), (QStringList {"480P", "0P", "720P"}));
    // The opener starts with the last entry, which makes the last title more than a detail of
    // order: with 0P in the middle, 720P is the one that plays.
    EXPECT_EQ(with.plist.last().title(), QStringLiteral("720P"));
}

TEST_F(QualityLoadTest, TheVruxChannelAsksNothing)
{
    const QualityList::Load vrux = load(true);
    EXPECT_EQ(QualityList::titles(vrux.plist), (QStringList {"0P"}));
    EXPECT_TRUE(requestsFor("/orvanas/media/play/U1000/sample.mp4/index.list").empty());
}

struct BadPlist {
    const char* name;
    std::string body;
};

// Its name, so that the tests' names stay the same from build to build.
void PrintTo(const BadPlist& row, std::ostream* out)
{
    *out << row.name;
}

// WithParamInterface adds the row without a second fixture base. TestWithParam would bring in
// another ::testing::Test beside the one from QualityLoadTest.
class QualityLoadBadAnswerTest : public QualityLoadTest, public ::testing::WithParamInterface<BadPlist> {};

TEST_P(QualityLoadBadAnswerTest, GivesTheUntranscodedStreamAndTheProblem)
{
    mediaRoutes->setPlayInfoBody("sample.mp4", GetParam().body);
    const QualityList::Load loaded = load();
    // Both results are needed: without the list there would be nothing to play, and without the
    // problem a bad answer would look like a device that lists only 0P.
    EXPECT_TRUE(loaded.problem.has_value());
    EXPECT_EQ(QualityList::titles(loaded.plist), (QStringList {"0P"}));
}

// Builds an answer that is well formed but very long, from an object with the key Q0 and the
// address ?q=0 up to Q9999. The test expects none of its entries in the result, so such a list is
// turned down whole and not cut to a shorter one.
std::string manyEntries()
{
    nlohmann::ordered_json plist = nlohmann::ordered_json::array();
    for (int i = 0; i < 10'000; ++i) {
        plist.push_back({{"Q" + std::to_string(i), nlohmann::ordered_json::array({"src", "?q=" + std::to_string(i)})}});
    }
    return nlohmann::ordered_json {{"plist", plist}}.dump();
}

// Each row breaks another step of the reading: the top level is a list or a text where an object
// is needed, the body is no JSON, the plist key is absent, an entry's array has no second element
// for the address, or there are too many entries.
INSTANTIATE_TEST_SUITE_P(Answers, QualityLoadBadAnswerTest,
    ::testing::Values(BadPlist {"a_list", R"([{"720P": ["src", "?q"]}])"}, BadPlist {"a_text", R"("plist")"},
        BadPlist {"no_json", "<html>sign in</html>"}, BadPlist {"no_plist", R"({"info": {}})"},
        BadPlist {"one_element_arrays", R"({"plist": [{"720P": ["src"]}]})"},
        BadPlist {"ten_thousand_entries", manyEntries()}),
    [](const ::testing::TestParamInfo<BadPlist>& row) { return std::string(row.param.name); });

} // namespace
