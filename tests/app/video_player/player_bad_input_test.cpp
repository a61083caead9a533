// The player window's selectors under large and odd input: 100 audio tracks without a language
// and with right-to-left titles, and a subtitle folder of 10,000 entries of which the chooser
// reads the first 200.
#include "tests/app/video_player/player_kit_test_support.h"

#include "app/pages/video_player/widget/spu_select.h"
#include "app/pages/video_player/widget/spu_select_state.h"
#include "app/pages/video_player/widget/track_select_panel.h"

#include "nas_file_manager/i18n/strings.g.h"

#include <QPushButton>

namespace {

using namespace player_kit_test;

// Tracks that all read the same can be told apart only by their row, so the list must keep all 100
// in order and mark the current one by the track itself and not by its text.
TEST_F(PlayerKitTest, AHundredAudioTracksWithoutALanguageAreAllListedAndChosenByRow)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/tracks.mkv"))});
    QList<MpvTrack> tracks;
    // Ids run from 1 to 100 while rows count from 0, so tracks[99] is the track with id 100.
    for (int id = 1; id <= 100; ++id) {
        MpvTrack track;
        track.id = id;
        track.type = MpvTrack::Type::audio;
        // Right-to-left titles with direction controls; no language.
        track.title = QStringLiteral("\u202E\u05E9\u05DC\u05D5\u05DD %1").arg(id);
        tracks.append(track);
    }
    kit.audioTracks = tracks;
    TrackSelectPanel panel(TrackSelectPanel::Kind::audio, kit);
    panel.resize(1280, 720);
    panel.show();
    const QStringList texts = panel.rowTexts();
    ASSERT_EQ(texts.size(), 100);
    // The titles are set, yet the row shows the language's text, so all 100 rows read alike and no
    // title gets into them.
    EXPECT_EQ(texts.count(nas_file_manager::t().common().unknown()), 100) << "a track without a language reads Unknown";
    EXPECT_EQ(panel.chosenRows().count(true), 0) << "no current track";
    kit.currentAudioTrack = tracks[99];
    // Of two neighbours with the same row text only the current track counts as chosen.
    EXPECT_TRUE(TrackSelectPanel::isChosen(TrackSelectPanel::Kind::audio, tracks[99], kit.currentAudioTrack.value()));
    EXPECT_FALSE(TrackSelectPanel::isChosen(TrackSelectPanel::Kind::audio, tracks[98], kit.currentAudioTrack.value()));
    ASSERT_NE(panel.row(99), nullptr);
}

// Even numbers are .srt files and odd ones .mkv. The first 200 entries are 0 to 199, of which the
// 100 even ones are offered, from sub0.srt to sub198.srt. Had the chooser filtered before cutting,
// it would list more than 100.
TEST_F(PlayerKitTest, ASubtitleFolderOfTenThousandEntriesOffersFromItsFirst200)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/tracks.mkv"))});
    SpuSelectState::Services services;
    services.session = [this] { return session(); };
    // Takes the place of the device's listing and returns all 10,000 entries in one answer, so the
    // limit seen below has to be applied by the chooser itself.
    services.list = [](QString) -> QCoro::Task<SdkResponse<QList<SdkFileItem>>> {
        QList<SdkFileItem> entries;
        entries.reserve(10'000);
        for (int index = 0; index < 10'000; ++index) {
            const std::string name = "sub" + std::to_string(index) + (index % 2 == 0 ? ".srt" : ".mkv");
            entries.append(SdkFileItem(Json {{"file_name", name}, {"absolute_path", "/Many/" + name}, {"is_file", true},
                {"file_ext_name", index % 2 == 0 ? "srt" : "mkv"}, {"file_size", 100}, {"uname", "U1000"}}));
        }
        co_return SdkResponse<QList<SdkFileItem>> {true, QString(), entries};
    };
    auto* chooser = new SpuSelect(std::make_unique<SpuSelectState>(kit.player(), QStringLiteral("/Many/e1.mkv"), services));
    // Owns the chooser from here on; the plain pointer above stays valid until the end of the
    // test.
    const std::unique_ptr<SpuSelect> owned(chooser);
    // The list may be filled only after the constructor returns, so the rows are waited for before
    // they are counted.
    ASSERT_TRUE(waitUntil([&chooser] { return !chooser->rowTexts().isEmpty(); }));
    const QStringList rows = chooser->rowTexts();
    EXPECT_EQ(rows.size(), 100) << "the SubRip half of the first 200";
    EXPECT_EQ(rows.front(), QStringLiteral("sub0.srt"));
    EXPECT_EQ(rows.back(), QStringLiteral("sub198.srt"));
}

// No listing function is set this time, so the request goes to the fake device and its query can
// be read there: page 0 with a size of 200.
TEST_F(PlayerKitTest, TheChooserAsksTheDeviceForOnePageOf200)
{
    PlayerKitState& kit = makeState({file(QStringLiteral("/tracks.mkv"))});
    SpuSelectState::Services services;
    services.session = [this] { return session(); };
    SpuSelectState chooser(kit.player(), QStringLiteral("/tracks.mkv"), services);
    await(chooser.load());
    // Without this flag the loop would pass just as well if no listing had been requested at all.
    bool asked = false;
    for (const RecordedRequest& request : media->requests()) {
        if (request.path.starts_with("/orvanas/fs/file/")) {
            asked = true;
            EXPECT_EQ(request.queryValue("size"), std::optional<std::string>("200"));
            EXPECT_EQ(request.queryValue("page"), std::optional<std::string>("0"));
        }
    }
    EXPECT_TRUE(asked);
    EXPECT_FALSE(chooser.files.value().isEmpty()) << "the sample folder's subtitles";
}

} // namespace
