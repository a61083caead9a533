// The music player's manager against the media device and a real headless libmpv: the entries
// of device records, the order and the loop, the wrapped row, the volume at each start, the
// skips on error and their limit, and its stop and release.
#include "tests/app/music/music_test_support.h"

#include "nas_sdk/struct/sdk_sync_records.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QSignalSpy>

namespace {

using namespace music_test;

// Exercises the manager in three layers: turning records into entries, moving the row without any
// player, and playing real media. In the playing tests a list is handed to the manager, which
// makes its player when needed and moves on at the end or failure of an entry, while the tests
// watch its observable row, title, volume and position. Row and title change at once and can be
// checked directly, but whatever libmpv reports arrives later and has to be awaited. The media
// names here are paths from the media folder.
const QStringList threeTones {QStringLiteral("/music/tone_a.mp3"), QStringLiteral("/music/tone_b.mp3"),
    QStringLiteral("/music/tone_c.mp3")};

TEST(MusicModel, TakesFilesShortcutsAndChatMessagesInOrder)
{
    const StreamSession session {QStringLiteral("http://127.0.0.1:9"), QStringLiteral("U7"), QStringLiteral("S1D"),
        QStringLiteral("SN9")};
    const SdkShortcutItem shortcut(SdkObject::Json {{"absolute_path", "/fav/b.mp3"}, {"file_name", "b.mp3"}, {"path_uname", "U2"}});
    // The message type decides which part is read: a text message takes its file from "text", so
    // the name "wrong" under "image" must not appear, while the voice message below takes its file
    // from "image".
    const SdkWxMsgListItem text(SdkObject::Json {{"msgtype", "text"},
        {"text", {{"absolute_path", "/chat/c.mp3"}, {"file_name", "c.mp3"}}}, {"image", {{"file_name", "wrong"}}}});
    const SdkWxMsgListItem voice(SdkObject::Json {{"msgtype", "voice"},
        {"image", {{"absolute_path", "/chat/d.mp3"}, {"file_name", "d.mp3"}}}});
    // Six records give four entries: the bare path string and the number 7 are dropped, and the
    // rest keep their order.
    const QVariantList records {fileRecord(QStringLiteral("/m/a#1?x&y%.mp3")), QVariant::fromValue(shortcut),
        QStringLiteral("/a/path.mp3"), QVariant::fromValue(text), QVariant(7), QVariant::fromValue(voice)};

    const QList<MusicModel> models = MusicModel::fromRecords(records, session);

    ASSERT_EQ(models.size(), 4);
    EXPECT_EQ(models[0].name, QStringLiteral("a#1?x&y%.mp3"));
    // The user in the path comes from the record when it names one, U1000 here and U2 for the
    // shortcut. The chat messages name none and fall back to the session's U7.
    EXPECT_EQ(models[0].url.path(QUrl::FullyDecoded), QStringLiteral("/orvanas/media/play/U1000/m/a#1?x&y%.mp3"));
    EXPECT_EQ(models[0].url.fragment(), QString()) << "a # in a name stays in the path";
    EXPECT_EQ(models[0].url.query(), QStringLiteral("sid=S1D&nas=SN9"));
    EXPECT_EQ(models[1].url.path(QUrl::FullyDecoded), QStringLiteral("/orvanas/media/play/U2/fav/b.mp3"));
    EXPECT_EQ(models[2].name, QStringLiteral("c.mp3"));
    EXPECT_EQ(models[2].url.path(QUrl::FullyDecoded), QStringLiteral("/orvanas/media/play/U7/chat/c.mp3"));
    EXPECT_EQ(models[3].url.path(QUrl::FullyDecoded), QStringLiteral("/orvanas/media/play/U7/chat/d.mp3"));
    EXPECT_EQ(models[0].toString(), QStringLiteral("MusicModel{name: a#1?x&y%.mp3}")) << "no address, no session";
}

TEST(MusicPlayManagerRows, TheRowWrapsBothWaysAndTheTitleFollows)
{
    MusicPlayManager music;
    music.playerList = QList<MusicModel> {{QStringLiteral("one"), {}}, {QStringLiteral("two"), {}}, {QStringLiteral("three"), {}}};
    // Wrapping is not a modulo: with three entries 7 reads as 0 and not as 1, because a row past
    // the end goes to the first entry and a negative one to the last.
    const std::vector<std::tuple<int, int, const char*>> cases {{3, 0, "one"}, {-1, 2, "three"}, {1, 1, "two"}, {7, 0, "one"}};
    for (const auto& [written, read, name] : cases) {
        music.setIndex(written);
        EXPECT_EQ(music.index.value(), read) << written;
        EXPECT_EQ(music.title.value(), QLatin1String(name)) << written;
    }
    EXPECT_EQ(music.currentPlayer(), nullptr) << "moving the row makes no player";
}

TEST(MusicPlayManagerRows, DisposeOnAnEmptyListFailsNotAndMakesNoPlayer)
{
    MusicPlayManager music;
    music.showMiniView = true;
    bool done = false;
    QCoro::connect(music.dispose(true), &music, [&done] { done = true; });
    // Without a player there is nothing to wait for, so dispose must complete within the call,
    // before the event loop runs.
    EXPECT_TRUE(done);
    EXPECT_FALSE(music.showMiniView);
    EXPECT_FALSE(music.isPlaying);
    EXPECT_EQ(music.currentPlayer(), nullptr);
    EXPECT_FALSE(music.currentItem().has_value());
}

TEST_F(MusicTest, PlaysFromTheTappedEntryInOrderAndLoops)
{
    MusicPlayManager& music = manager();
    QList<int> rows;
    QStringList titles;
    // Both observers are connected before the list is set, so that the starting row and title are
    // recorded as well.
    QObject::connect(&music.index, &Observable::changed, &music, [&] { rows.append(music.index.value()); });
    QObject::connect(&music.title, &Observable::changed, &music, [&] { titles.append(music.title.value()); });
    ASSERT_TRUE(music.initPlayerList(1, fileRecords(threeTones)));
    EXPECT_EQ(music.title.value(), QStringLiteral("tone_b.mp3"));
    ASSERT_TRUE(waitPlaying(1));
    // libmpv reports the duration on its own after playback began.
    EXPECT_TRUE(waitUntil([&music] { return music.durationText.value() == QStringLiteral("00:01"); }));
    ASSERT_TRUE(waitUntil([&rows] { return rows.size() >= 3; })) << "the end of an entry moves on";
    // The list loops without end and more rows may follow during the wait, so only the first three
    // are compared.
    EXPECT_EQ(rows.mid(0, 3), (QList<int> {1, 2, 0})) << "after the last comes the first";
    EXPECT_EQ(titles.mid(0, 3), (QStringList {QStringLiteral("tone_b.mp3"), QStringLiteral("tone_c.mp3"), QStringLiteral("tone_a.mp3")}));
    EXPECT_TRUE(music.skippedIndexes().isEmpty());
}

TEST_F(MusicTest, NamesThatLookLikeAddressPartsPlay)
{
    MusicPlayManager& music = manager();
    // The characters #, ?, & and % would split or break an address if left unescaped, and the
    // second name adds letters outside ASCII. Row 1 is reached only by the first entry moving on.
    ASSERT_TRUE(music.initPlayerList(0,
        fileRecords({QStringLiteral("/music/a#b?c&d%.mp3"), QString::fromUtf8("/music/שלום עולם.mp3")})));
    ASSERT_TRUE(waitPlaying(0));
    ASSERT_TRUE(waitPlaying(1));
    EXPECT_EQ(music.title.value(), QString::fromUtf8("שלום עולם.mp3"));
}

TEST_F(MusicTest, EveryStartAndResumeSetsTheVolumeTo50)
{
    MusicPlayManager& music = manager();
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/long_tone.mp3")})));
    ASSERT_TRUE(waitPlaying(0));
    ASSERT_TRUE(waitUntil([&music] { return music.volume.value() == 50.0; }));
    // The volume is changed on the player itself, past the manager. Waiting for the manager to
    // report 80 proves that the later 50 comes from the resume and is not left over from the
    // start.
    music.currentPlayer()->setVolume(80);
    ASSERT_TRUE(waitUntil([&music] { return music.volume.value() == 80.0; }));
    music.playOrPause();
    ASSERT_TRUE(waitUntil([&music] { return !music.isPlaying.value(); }));
    music.playOrPause();
    ASSERT_TRUE(waitUntil([&music] { return music.isPlaying.value() && music.volume.value() == 50.0; }));
}

TEST_F(MusicTest, NextAndPreviousWrapAndSeekMoves)
{
    MusicPlayManager& music = manager();
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/long_tone.mp3"), QStringLiteral("/music/tone_c.mp3")})));
    ASSERT_TRUE(waitPlaying(0));
    bool sought = false;
    QCoro::connect(music.seekTo(std::chrono::seconds(40)), &music, [&sought] { sought = true; });
    // The position is in milliseconds, so 40 seconds are 40'000. The text is compared only up to
    // "00:4", since playback goes on and the last digit may already have moved.
    ASSERT_TRUE(waitUntil([&] { return sought && music.position.value() >= 40'000; }));
    EXPECT_EQ(music.positionText.value().left(4), QStringLiteral("00:4"));
    music.playPrevious();
    // Row 0 less one is -1, which wraps to row 1 of the two entries; the title shows it before the
    // new entry plays.
    EXPECT_EQ(music.title.value(), QStringLiteral("tone_c.mp3")) << "previous on the first shows the last";
    ASSERT_TRUE(waitPlaying(1));
    music.playNext();
    EXPECT_EQ(music.index.value(), 0) << "next on the last shows the first";
    ASSERT_TRUE(waitPlaying(0));
}

TEST_F(MusicTest, EntriesThatFailAreSkippedUntilEverySkipIsSpent)
{
    MusicPlayManager& music = manager();
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/png.mp3"), QStringLiteral("/music/empty.mp3"),
                                            QStringLiteral("/music/missing.mp3")})));
    ASSERT_TRUE(waitUntil([&music] { return music.skippedIndexes().size() == 3; }));
    // The list holds the rows skipped to, not those that failed: entry 0 fails and 1 is noted,
    // then 2, then 0 again. Three entries allow three skips.
    EXPECT_EQ(music.skippedIndexes(), (QList<int> {1, 2, 0}));
    // The fourth failure (entry 0 again) stops the player: nothing more is tried.
    ASSERT_TRUE(waitUntil([&music] { return music.currentPlayer()->observed(QStringLiteral("core-idle")).toBool(); }));
    // A skip too many would come late and unannounced, so real time is given for it to show before
    // the count is checked again.
    QTest::qWait(300);
    EXPECT_EQ(music.skippedIndexes().size(), 3);
    EXPECT_FALSE(music.isPlaying);

    // A new list counts its own skips: its first entry plays.
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/tone_a.mp3")})));
    // The earlier list had used up its skips; without this reset one failure in the new list would
    // already stop it.
    EXPECT_TRUE(music.skippedIndexes().isEmpty());
    ASSERT_TRUE(waitPlaying(0));
}

TEST_F(MusicTest, ATruncatedEntryEndsAndTheNextPlays)
{
    MusicPlayManager& music = manager();
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/truncated.mp3"), QStringLiteral("/music/tone_a.mp3")})));
    // Only the outcome is checked: the cut-off file must not hold up the list, whether it ends
    // early or counts as failed.
    ASSERT_TRUE(waitPlaying(1));
}

TEST_F(MusicTest, AThousandEntriesThatAllFailStopAfterAThousandSkips)
{
    MusicPlayManager::Services services;
    services.session = [] {
        // A port nobody listens on: every open is refused at once.
        return StreamSession {QStringLiteral("http://127.0.0.1:9"), QStringLiteral("U1000"), QStringLiteral("s"), QStringLiteral("n")};
    };
    services.playerOptions = silentOptions();
    // A manager of its own is needed because the fixture's is tied to the media device's session.
    MusicPlayManager music(services);
    QStringList paths;
    for (int entry = 0; entry < 1000; ++entry) {
        paths << QStringLiteral("/music/%1.mp3").arg(entry);
    }
    ASSERT_TRUE(music.initPlayerList(0, fileRecords(paths)));
    // The limit follows the length of the list, so a thousand entries need a long wait, here up to
    // 120'000 milliseconds.
    ASSERT_TRUE(waitUntil([&music] { return music.skippedIndexes().size() == 1000; }, 120'000));
    QTest::qWait(500);
    EXPECT_EQ(music.skippedIndexes().size(), 1000);
    // A thousand skips from row 0 through a thousand entries lead once round and back to row 0.
    EXPECT_EQ(music.index.value(), 0);
}

TEST_F(MusicTest, DisposeStopsAndAReleasedPlayerIsMadeAgain)
{
    MusicPlayManager& music = manager();
    // The spy must exist before the first list, since the player is made only when it is first
    // needed.
    QSignalSpy made(&music, &MusicPlayManager::playerCreated);
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/long_tone.mp3")})));
    ASSERT_TRUE(waitPlaying(0));
    music.showMiniView = true;
    bool done = false;
    QCoro::connect(music.dispose(true), &music, [&done] { done = true; });
    // With a live player the release takes time, so the end of dispose is awaited here, unlike on
    // an empty list.
    ASSERT_TRUE(waitUntil([&done] { return done; }));
    EXPECT_EQ(music.currentPlayer(), nullptr);
    EXPECT_FALSE(music.isPlaying);
    EXPECT_FALSE(music.showMiniView);
    EXPECT_TRUE(music.playerList.value().isEmpty());

    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/tone_a.mp3")})));
    ASSERT_TRUE(waitPlaying(0));
    // One player was made for the first list and one after the release, so the second list did not
    // reuse the old one.
    EXPECT_EQ(made.size(), 2);
}

TEST_F(MusicTest, AListWithoutEntriesLeavesTheTitle)
{
    MusicPlayManager& music = manager();
    ASSERT_TRUE(music.initPlayerList(0, fileRecords({QStringLiteral("/music/long_tone.mp3")})));
    // A plain string is no record, so the list comes out empty and the call returns false; the old
    // entries are dropped all the same, and only the title stays.
    EXPECT_FALSE(music.initPlayerList(0, {QStringLiteral("/not/a/record.mp3")}));
    EXPECT_EQ(music.title.value(), QStringLiteral("long_tone.mp3"));
    EXPECT_TRUE(music.playerList.value().isEmpty());
}

} // namespace
