// The subtitle file chooser: the folder it starts in and its steps, which entries it offers, and
// the load of a device file into a playing libmpv, reported only when the player took it.
#include "tests/app/video_player/player_kit_test_support.h"

#include "app/pages/video_player/widget/spu_select.h"
#include "app/pages/video_player/widget/spu_select_state.h"

namespace {

using namespace player_kit_test;

// Checks the chooser's path steps as plain string functions, then runs a whole chooser over a
// playing kit. There the folder listing is a local coroutine that notes each path it is asked for
// and answers with entries made by this helper, each placed directly under the top folder, while
// loadFile works with the kit's real player and session. The rows are read from the widget, but
// the steps up and the loads go through its state, so the case also shows that the widget follows
// that state.
SdkFileItem entry(const char* name, bool isFile, const char* type = "", qint64 size = 100)
{
    return SdkFileItem(Json {{"file_name", name}, {"absolute_path", std::string("/") + name}, {"is_file", isFile},
        {"file_ext_name", type}, {"file_size", size}, {"uname", "U1000"}});
}

TEST(SpuSelectPaths, StartsInThePlayingFilesFolderAndStepsUpToTheTop)
{
    EXPECT_EQ(SpuSelectState::folderOf(QStringLiteral("/a/b/c.mkv")), QStringLiteral("/a/b"));
    // The only slash is the first character here; cutting the path at it would leave an empty
    // text, so the result has to be the slash itself.
    EXPECT_EQ(SpuSelectState::folderOf(QStringLiteral("/c.mkv")), QStringLiteral("/"));
    EXPECT_EQ(SpuSelectState::folderOf(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(SpuSelectState::parentOf(QStringLiteral("/a/b")), QStringLiteral("/a"));
    EXPECT_EQ(SpuSelectState::parentOf(QStringLiteral("/a")), QStringLiteral("/"));
    // The top folder already ends in a slash, so joining must not add another: /Subs and not
    // //Subs, but /a/Subs one level down.
    EXPECT_EQ(SpuSelectState::childOf(QStringLiteral("/"), QStringLiteral("Subs")), QStringLiteral("/Subs"));
    EXPECT_EQ(SpuSelectState::childOf(QStringLiteral("/a"), QStringLiteral("Subs")), QStringLiteral("/a/Subs"));
}

TEST_F(PlayerKitTest, TheChooserOffersFoldersAndSmallSubRipAndWebVttFilesAndLoadsOne)
{
    // libmpv adds a subtitle file to the file it is playing, so the loads further down need a
    // stream that has already started.
    PlayerKitState& kit = makeState({file(QStringLiteral("/tracks.mkv"))});
    kit.play(list->currentItem());
    ASSERT_TRUE(waitPlaying());

    SpuSelectState::Services services;
    services.session = [this] { return session(); };
    QStringList asked;
    // The answer is the same for every folder. The coroutine writes to asked by reference, which
    // holds because asked is declared before the chooser and destroyed after it.
    services.list = [&asked](QString path) -> QCoro::Task<SdkResponse<QList<SdkFileItem>>> {
        asked.append(path);
        // Two of the five entries must not be offered: c.ass for its type, and big.srt for being
        // one byte over the limit. A.SRT has to stay, so the case of the type does not matter.
        co_return SdkResponse<QList<SdkFileItem>> {true, QString(),
            {entry("Subs", false), entry("A.SRT", true, "SRT"), entry("b.vtt", true, "vtt"), entry("c.ass", true, "ass"),
                entry("big.srt", true, "srt", SpuSelectState::maxSubtitleBytes + 1)}};
    };
    auto* chooser = new SpuSelect(std::make_unique<SpuSelectState>(kit.player(), QStringLiteral("/Movies/Show/e1.mkv"), services));
    // Deletes the widget at the end of the test, also when an ASSERT leaves it early; chooser
    // itself only borrows the pointer.
    const std::unique_ptr<SpuSelect> owned(chooser);
    // The listing comes from a coroutine, so the rows are waited for and not read at once.
    ASSERT_TRUE(waitUntil([&chooser] { return !chooser->rowTexts().isEmpty(); }));
    EXPECT_EQ(asked, QStringList {QStringLiteral("/Movies/Show")});
    EXPECT_EQ(chooser->rowTexts(), (QStringList {QStringLiteral("Subs"), QStringLiteral("A.SRT"), QStringLiteral("b.vtt")}));
    EXPECT_TRUE(chooser->isBackRowShown());
    // Two steps lead from /Movies/Show over /Movies to the top, where the row for going back
    // disappears.
    await(chooser->state().back());
    await(chooser->state().back());
    EXPECT_EQ(chooser->state().path.value(), QStringLiteral("/"));
    EXPECT_FALSE(chooser->isBackRowShown());

    SdkFileItem subs = entry("subs.srt", true, "srt");
    EXPECT_TRUE(await(chooser->state().loadFile(subs)));
    // The kit's track list can change after loadFile has ended, so the new track is waited for.
    EXPECT_TRUE(waitUntil([&kit] {
        const QList<MpvTrack>& tracks = kit.subtitleTracks.value();
        return std::any_of(tracks.begin(), tracks.end(), [](const MpvTrack& track) { return track.lang == QLatin1String("subs.srt"); });
    })) << "the loaded file's track carries its name";
    EXPECT_TRUE(await(chooser->state().loadFile(subs))) << "again: a second track";
    // The type and size pass the chooser's own rule, so this false comes from the player. The next
    // one comes from the rule that also keeps c.ass out of the rows.
    EXPECT_FALSE(await(chooser->state().loadFile(entry("missing.srt", true, "srt")))) << "the player did not take it";
    EXPECT_FALSE(await(chooser->state().loadFile(entry("c.ass", true, "ass")))) << "not offered";
}

} // namespace
