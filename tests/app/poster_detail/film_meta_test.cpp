/*
 * Exercises the technical-data panels of a film file and the tile rules for episodes and related
 * films, partly as pure functions and partly against the fake device. The text helpers are checked
 * alone with tables of input and expected text. The panel tests then send a path through the
 * controller's load, wait for the answer, and read back its state, headings and rows. Later tests
 * hold or fail an answer on purpose, so the order of gate, request and release matters there. The
 * last group loads episodes and clips through the shared sdk and compares them with the row and
 * tile limits.
 */
#include "tests/app/poster_detail/detail_test_support.h"

#include "app/pages/poster/detail/episode_rules.h"
#include "app/pages/poster/detail/film_meta_controller.h"

#include <QSignalSpy>

namespace {

using namespace detail_test;
using Json = nlohmann::ordered_json;

// A row shared by the three text tables below. The name becomes the suffix of the generated test's
// name, so it must be unique within its table and hold nothing but letters, digits and
// underscores.
struct TextCase {
    const char* name;
    const char* input;
    const char* expected;
};

class FormatDurationTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FormatDurationTest, ReadsSeconds)
{
    EXPECT_EQ(FilmMetaPanels::formatDuration(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The fraction is dropped, not rounded: 59.9 gives 00:00:59. 3725 is 1 x 3600 + 2 x 60 + 5, hence
// 01:02:05. Hours neither wrap at 24 nor stop at two digits, so 360000 / 3600 gives 100. Text,
// negatives, NaN, empty input and a finite number as large as 1e308 give "-".
INSTANTIATE_TEST_SUITE_P(Durations, FormatDurationTest,
    ::testing::Values(TextCase {"HourAndAHalf", "5400.5", "01:30:00"}, TextCase {"MinutesAndSeconds", "3725", "01:02:05"},
        TextCase {"UnderAMinute", "59.9", "00:00:59"}, TextCase {"HundredHours", "360000", "100:00:00"},
        TextCase {"Text", "abc", "-"}, TextCase {"Negative", "-5", "-"}, TextCase {"Huge", "1e308", "-"},
        TextCase {"NaN", "NaN", "-"}, TextCase {"Empty", "", "-"}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

class BitRateTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BitRateTest, ReadsBitsPerSecond)
{
    EXPECT_EQ(FilmMetaPanels::bitRateText(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// Units step by 1000, not 1024: 5000000 / 1000000 is 5.00 Mb/s and 128000 / 1000 is 128.00 kb/s,
// while 999 stays a whole number of bits. Unlike a duration, a rate with a fraction is refused, so
// "1.5" gives "-".
INSTANTIATE_TEST_SUITE_P(Rates, BitRateTest,
    ::testing::Values(TextCase {"Megabits", "5000000", "5.00 Mb/s"}, TextCase {"Kilobits", "128000", "128.00 kb/s"},
        TextCase {"Bits", "999", "999 b/s"}, TextCase {"Word", "fast", "-"}, TextCase {"Fraction", "1.5", "-"},
        TextCase {"Negative", "-1", "-"}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

class ExtensionTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExtensionTest, IsTheLastSegmentsEnd)
{
    EXPECT_EQ(FilmMetaPanels::extensionOf(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The last point of the last path segment decides: "Film.2020.mkv" gives "mkv", and the point in
// the folder "/A.b" does not count. A name that begins with its single point has no extension.
// Having none gives an empty string here, not "-".
INSTANTIATE_TEST_SUITE_P(Paths, ExtensionTest,
    ::testing::Values(TextCase {"Film", "/Movies/Film.2020.mkv", "mkv"}, TextCase {"NoPoint", "/Movies/Film", ""},
        TextCase {"Hidden", "/Movies/.hidden", ""}, TextCase {"PointInFolder", "/A.b/Film", ""},
        TextCase {"Empty", "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

// ---- the panels of a file's technical data, against the device ------------------------------

struct PanelCase {
    const char* name;
    const char* path;
    // The state once load has finished; a file that cannot be read has its own state, distinct
    // from a failed request.
    FilmMetaController::State state;
    // In display order, with a heading repeated for each panel that carries it, such as two
    // "Audio" entries.
    std::vector<const char*> headings;
    std::vector<std::pair<const char*, const char*>> generalOrVideo; // (label, value) found in the panels
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the one from DetailTest.
class MetaPanelsTest : public DetailTest, public ::testing::WithParamInterface<PanelCase> {};

QString valueOf(const QList<MetaPanel>& panels, const QString& heading, const QString& label)
{
    for (const MetaPanel& panel : panels) {
        if (panel.heading != heading) {
            continue;
        }
        for (const MetaRow& row : panel.rows) {
            if (row.label == label) {
                return row.value;
            }
        }
    }
    return QStringLiteral("<none>");
}

TEST_P(MetaPanelsTest, ShowWhatTheFileHolds)
{
    const PanelCase& c = GetParam();
    FilmMetaController meta;
    await(meta.load(QString::fromUtf8(c.path)));
    EXPECT_EQ(meta.state(), c.state);
    std::vector<std::string> headings;
    for (const MetaPanel& panel : meta.panels()) {
        headings.push_back(panel.heading.toStdString());
    }
    // Comparing the whole list checks order and number too, so an extra or swapped panel fails.
    EXPECT_EQ(headings, std::vector<std::string>(c.headings.begin(), c.headings.end()));
    for (const auto& [label, value] : c.generalOrVideo) {
        const QString name = QString::fromUtf8(label);
        // Splits at the first slash: "Video/HDR Format  " gives the heading "Video" and the label
        // "HDR Format  ". The second call has no end index, so it would keep further slashes in
        // the label.
        const QString heading = name.section(QLatin1Char('/'), 0, 0);
        EXPECT_EQ(valueOf(meta.panels(), heading, name.section(QLatin1Char('/'), 1)), QString::fromUtf8(value)) << label;
    }
}

// Counts of zero are still shown as rows, while a missing HDR format leaves its row out. Values
// that are not numbers do not fail the file: its panels still appear, with "-" in those rows. The
// unreadable file is the one case that ends without panels.
INSTANTIATE_TEST_SUITE_P(StreamSets, MetaPanelsTest,
    ::testing::Values(
        PanelCase {"OneVideoTwoAudio", MediaDetailEndpoints::videoAndTwoAudio, FilmMetaController::State::shown,
            {"General", "Video", "Audio", "Audio"},
            {{"General/VideoCount  ", "1"}, {"General/AudioCount  ", "2"}, {"General/FileExtension  ", "mkv"},
                {"General/BitRate  ", "5.00 Mb/s"}, {"General/FileSize  ", "3.14 GB"}, {"Video/Duration  ", "01:30:00"},
                {"Video/HDR Format  ", "<none>"}, {"Audio/Language  ", "eng"}}},
        PanelCase {"CoverAndVideo", MediaDetailEndpoints::coverAndVideo, FilmMetaController::State::shown,
            {"General", "Video", "Audio"},
            {{"General/VideoCount  ", "1"}, {"Video/Format  ", "h264"}, {"Video/Width  ", "1920"},
                {"Video/Duration  ", "01:02:05"}}},
        PanelCase {"AudioOnly", MediaDetailEndpoints::audioOnly, FilmMetaController::State::shown, {"General", "Audio"},
            {{"General/VideoCount  ", "0"}, {"Audio/Duration  ", "00:00:59"}, {"General/FileExtension  ", "flac"}}},
        PanelCase {"VideoOnly", MediaDetailEndpoints::videoOnly, FilmMetaController::State::shown, {"General", "Video"},
            {{"General/AudioCount  ", "0"}, {"Video/Duration  ", "100:00:00"}}},
        PanelCase {"HdrTags", MediaDetailEndpoints::hdrTagged, FilmMetaController::State::shown,
            {"General", "Video", "Audio"}, {{"Video/HDR Format  ", "HDR10,HLG"}, {"Video/BitDepth  ", "10"}}},
        PanelCase {"NoNumbers", MediaDetailEndpoints::notNumbers, FilmMetaController::State::shown,
            {"General", "Video", "Audio"}, {{"General/BitRate  ", "-"}, {"Video/Duration  ", "-"}}},
        PanelCase {"Unreadable", MediaDetailEndpoints::unreadable, FilmMetaController::State::unreadable, {}, {}}),
    [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.name); });

class FilmMetaTest : public DetailTest {};

TEST_F(FilmMetaTest, AnEmptyPathAsksNothingAndOnlyTheNewestAnswerShows)
{
    FilmMetaController meta;
    // An empty path must leave the controller idle and send no request, which the request count
    // confirms.
    await(meta.load({}));
    EXPECT_EQ(meta.state(), FilmMetaController::State::idle);
    EXPECT_EQ(requestsTo("getFilmMetaData"), 0u);

    // The gate keeps the first answer back until it is opened, so the test can decide which of two
    // answers arrives last.
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getFilmMetaData"),
        Misbehaviour {Misbehaviour::Kind::hold, {}, 0, 200, {}, {}, gate});
    // Started but not awaited, since its answer cannot come while the gate is closed.
    auto older = meta.load(QString::fromUtf8(MediaDetailEndpoints::audioOnly));
    // The first request must have reached the gate before the device behaves normally again;
    // otherwise it could be answered at once and the two loads would not overlap.
    ASSERT_TRUE(waitUntil([&gate] { return gate->held() == 1; }));
    device.behave();
    await(meta.load(QString::fromUtf8(MediaDetailEndpoints::videoOnly)));
    // Opened after the second load has finished, so the older answer arrives last and would
    // overwrite the newer panels if the controller accepted it.
    gate->open();
    await(std::move(older));
    // "avi" belongs to the second file; the audio file asked for first would show "flac".
    EXPECT_EQ(valueOf(meta.panels(), QStringLiteral("General"), QStringLiteral("FileExtension  ")), QStringLiteral("avi"));

    // A failure after a success must also remove the panels already shown, though the path is the
    // same, and keep the device's message as the error.
    failNext("getFilmMetaData");
    await(meta.load(QString::fromUtf8(MediaDetailEndpoints::videoOnly)));
    EXPECT_EQ(meta.state(), FilmMetaController::State::failed);
    EXPECT_EQ(meta.error(), QStringLiteral("MSG_X"));
    EXPECT_TRUE(meta.panels().isEmpty());
}

TEST(MetaPanelsBoundsTest, ManyAudioStreamsStayBounded)
{
    Json streams = Json::array();
    for (int i = 0; i < 100000; ++i) {
        streams.push_back({{"codec_type", "audio"}, {"codec_name", "aac"}});
    }
    // The duration is a valid JSON number but far too large to print as hours, so the Duration row
    // must fall back to "-".
    const SdkFilmMetaData answer(Json {{"metadata", {{"format", {{"duration", 1e308}}}, {"streams", streams}}}});
    const auto panels = FilmMetaPanels::panelsOf(answer, {});
    // One General panel plus the capped audio panels. It asserts because the lines below look into
    // these panels.
    ASSERT_EQ(panels.size(), 1 + FilmMetaPanels::maxAudioPanels);
    // The count gives the streams in the file, not the panels drawn for them.
    EXPECT_EQ(valueOf(panels, QStringLiteral("General"), QStringLiteral("AudioCount  ")), QStringLiteral("100000"));
    EXPECT_EQ(valueOf(panels, QStringLiteral("Audio"), QStringLiteral("Duration  ")), QStringLiteral("-"));
}

// ---- episodes and related films -------------------------------------------------------------

TEST_F(FilmMetaTest, ThirtyEpisodesFillTwoRowsAndTwoWithOneRecent)
{
    const qint64 series = MediaDetailEndpoints::seriesId(30);
    ASSERT_TRUE(await(sdk->getPackInfoList(series)));
    ASSERT_EQ(sdk->packInfoList.size(), 30);
    for (qsizetype i = 0; i < sdk->packInfoList.size(); ++i) {
        EXPECT_EQ(sdk->packInfoList.at(i).episode(), i + 1) << "ascending, though the device answered them reversed";
    }
    // Fourteen tiles fill a row and the remainder forms the last one: 30 = 14 + 14 + 2.
    EXPECT_EQ(EpisodeRules::rowsOf(sdk->packInfoList.size()), (QList<int> {14, 14, 2}));
    const auto recent = std::count_if(sdk->packInfoList.begin(), sdk->packInfoList.end(),
        [](const SdkFilmsDetailList& episode) { return episode.hasRecentPlay(); });
    EXPECT_EQ(recent, 1);
    EXPECT_FALSE(sdk->packInfoList.at(4).overview().isEmpty()) << "each episode has an overview";
}

TEST(EpisodeRulesTest, RowsAreBounded)
{
    EXPECT_EQ(EpisodeRules::rowsOf(0), QList<int> {});
    EXPECT_EQ(EpisodeRules::rowsOf(-3), QList<int> {});
    EXPECT_EQ(EpisodeRules::rowsOf(1), QList<int> {1});
    // Adding 13 before dividing by 14 rounds up, so a partly filled last row counts; 30 tiles
    // would give 43 / 14 = 3 rows. The huge input is cut to the tile limit first.
    EXPECT_EQ(EpisodeRules::rowsOf(100000).size(), (EpisodeRules::maxEpisodeTiles + 13) / 14);
}

TEST(EpisodeRulesTest, RelatedShowTwelveAndTheLinkFromThirteen)
{
    QList<SdkFilmsDetailList> related;
    for (int i = 0; i < 13; ++i) {
        // The ids equal the positions, so the last tile shown can be recognised: the twelfth has
        // id 11 and the thirteenth has id 12.
        related.append(SdkFilmsDetailList(Json {{"file_id", i}}));
    }
    const QList<SdkFilmsDetailList> twelve = related.mid(0, 12);
    EXPECT_EQ(EpisodeRules::relatedTiles(twelve).size(), 12);
    // Exactly twelve films fit without the link; it appears once a film is left out.
    EXPECT_FALSE(EpisodeRules::showsAllRelated(twelve));
    EXPECT_EQ(EpisodeRules::relatedTiles(related).size(), 12);
    EXPECT_EQ(EpisodeRules::relatedTiles(related).back().file_id(), 11) << "the 13th is not shown";
    EXPECT_TRUE(EpisodeRules::showsAllRelated(related));
}

TEST_F(FilmMetaTest, RelatedFilmsShareATag)
{
    await(sdk->getVideoClipsFilmList(QStringLiteral("History"), MediaDetailEndpoints::seriesId(30)));
    // Asserted first, because the loop below would pass without checking a thing on an empty list.
    ASSERT_FALSE(sdk->videoClips.isEmpty());
    for (const SdkFilmsDetailList& film : sdk->videoClips) {
        // The film whose id was passed in must not be offered as related to itself.
        EXPECT_NE(film.file_id(), MediaDetailEndpoints::seriesId(30));
        bool shares = false;
        for (const SdkFilmDetailTags& tag : film.tags()) {
            shares = shares || tag.name() == QLatin1String("History");
        }
        EXPECT_TRUE(shares) << film.file_id();
    }
}

} // namespace
