// The saves of the players: a film's position on the device with its event, the history entry
// of a played file with its event, the local resume values beside them, and where entries start.
#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/video_player/playback_progress.h"
#include "app/pages/video_player/player_events.h"

#include "nas_core/state/kit_event_bus.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QSettings>

#include <atomic>

namespace {

using namespace video_player_test;
using std::chrono::milliseconds;

// The device is faked by two routes that accept or refuse as the test says, while a real
// ResumeStore writes to a temporary file. Handlers on the event bus record what the saves
// announce.
class PlaybackProgressTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        // Stops here if the base failed, since the lines below use its folder and its device.
        if (HasFatalFailure()) {
            return;
        }
        settings = std::make_unique<QSettings>(temporary.filePath(QStringLiteral("resume.conf")), QSettings::IniFormat);
        store = std::make_shared<ResumeStore>(settings.get());
        // The serial number is fixed to SN1, so the local keys can be foretold: "SN1_" followed by
        // the path, as in "SN1_/Movies/a.mkv".
        progress.emplace(PlaybackProgress::Services {store, [] { return QStringLiteral("SN1"); }});
        for (const char* path : {"/orvanas/moviewall/saveProgress", "/orvanas/misc/addToHistory"}) {
            // The handler reads the flag at each request, so a test can switch from accepting to
            // refusing between two saves.
            media->addRoute(HttpMethod::post, PathPattern::exact(path), [this](const DeviceRequest&) {
                return accepting ? DeviceEnvelope::success(nullptr) : DeviceEnvelope::failure("MSG_INTERNAL_ERR");
            });
        }
        // The subscriptions are tied to the context object, a member of this fixture like the
        // counters they write to.
        KitEventBus::on<EventPosterWallRefresh>(&context, [this](const EventPosterWallRefresh& event) {
            posterRefreshes.push_back(event.playPos);
        });
        KitEventBus::on<LatePageRefreshEvent>(&context, [this](const LatePageRefreshEvent&) { ++lateRefreshes; });
    }

    // Taken down from user to used: progress holds the store, and the store works on a plain
    // pointer to the settings.
    void TearDown() override
    {
        progress.reset();
        store.reset();
        settings.reset();
        VideoPlayerTest::TearDown();
    }

    static PlayerEntry film(const char* path, qint64 playPos = 0)
    {
        return std::make_shared<SdkFilmsDetailList>(nlohmann::ordered_json {{"absolute_path", path}, {"play_pos", playPos}});
    }

    static PlayerEntry file(const char* path, const char* type = "VIDEO")
    {
        return std::make_shared<SdkFileItem>(
            nlohmann::ordered_json {{"absolute_path", path}, {"file_type", type}, {"uname", "U1001"}});
    }

    // Gives the body of the newest request to the path, or nothing if none was sent, so a missing
    // request fails the comparison instead of crashing.
    std::optional<nlohmann::ordered_json> lastBody(const char* path) const
    {
        const auto sent = requestsFor(path);
        return sent.empty() ? std::nullopt : sent.back().jsonBody();
    }

    // For film entries only: the result of PlayerEntries::film() is used without a check, so an
    // entry from file() does not belong here.
    PlaybackProgress::FilmSave saveFilm(const PlayerEntry& entry, milliseconds position, milliseconds duration)
    {
        return await(progress->saveFilm(*PlayerEntries::film(entry), position, duration));
    }

    // Atomic because the test changes it while the device's route handler reads it.
    std::atomic<bool> accepting {true};
    std::unique_ptr<QSettings> settings;
    std::shared_ptr<ResumeStore> store;
    std::optional<PlaybackProgress> progress;
    QObject context;
    std::vector<int> posterRefreshes;
    int lateRefreshes = 0;
};

// 12,700 ms is cut to 12 whole seconds, not rounded to 13. The same 12 goes to the device, to the
// local store and into the event.
TEST_F(PlaybackProgressTest, AFilmsPositionIsUploadedStoredAndAnnouncedLater)
{
    const PlayerEntry entry = film("/Movies/a.mkv");
    const auto saved = saveFilm(entry, milliseconds(12'700), milliseconds(5'400'000));
    EXPECT_EQ(saved.value, 12);
    EXPECT_TRUE(saved.uploaded);
    EXPECT_EQ(lastBody("/orvanas/moviewall/saveProgress"),
        (nlohmann::ordered_json {{"absolute_path", "/Movies/a.mkv"}, {"play_pos", 12}}));
    EXPECT_EQ(store->read(QStringLiteral("SN1_/Movies/a.mkv")), 12);
    EXPECT_TRUE(posterRefreshes.empty()) << "the kit's bus delivers after the current task";
    // Runs the queued delivery; the check just before it would fail if the event were sent
    // directly from within the save.
    drainEvents();
    EXPECT_EQ(posterRefreshes, std::vector<int> {12});
}

// At the very end of 5,400 s the saved value is 5395, five seconds before the end. With a duration
// of 0 it is 1, whatever the position, here 42 s. At position 0 there is no value, no request and
// no local entry.
TEST_F(PlaybackProgressTest, FilmSavesAtTheEndWithoutDurationAndAtZero)
{
    EXPECT_EQ(saveFilm(film("/a.mkv"), milliseconds(5'400'000), milliseconds(5'400'000)).value, 5395);
    EXPECT_EQ(saveFilm(film("/b.mkv"), milliseconds(42'000), milliseconds(0)).value, 1);
    // Forgets the two uploads above, so that the check for no request sees only the third save.
    media->clearRequests();
    const auto atZero = saveFilm(film("/c.mkv"), milliseconds(0), milliseconds(600'000));
    EXPECT_FALSE(atZero.value.has_value());
    EXPECT_TRUE(requestsFor("/orvanas/moviewall/saveProgress").empty()) << "nothing is sent at position 0";
    EXPECT_EQ(store->read(QStringLiteral("SN1_/c.mkv")), std::nullopt);
}

// The local value does not depend on the device's answer: 30 is stored although the upload is
// refused. The event does depend on it and is left out.
TEST_F(PlaybackProgressTest, ARefusedFilmSaveStillStoresLocallyWithoutEvent)
{
    accepting = false;
    const auto saved = saveFilm(film("/Movies/a.mkv"), milliseconds(30'000), milliseconds(600'000));
    EXPECT_FALSE(saved.uploaded);
    EXPECT_EQ(store->read(QStringLiteral("SN1_/Movies/a.mkv")), 30);
    drainEvents();
    EXPECT_TRUE(posterRefreshes.empty());
}

// Unlike a film's save, this one reports true and sends its event even when the device refuses, so
// two saves give two refreshes. Seconds are cut here as well: 65,900 ms gives 65 and 600,400 ms
// gives 600.
TEST_F(PlaybackProgressTest, AFilesHistoryEntryAndItsEventWhateverTheAnswer)
{
    EXPECT_TRUE(await(progress->saveFile(file("/Movies/b.mp4"), milliseconds(65'900), milliseconds(600'400))));
    EXPECT_EQ(lastBody("/orvanas/misc/addToHistory"),
        (nlohmann::ordered_json {{"type", "film"}, {"path_uname", "U1001"}, {"absolute_path", "/Movies/b.mp4"}, {"pos", 65},
            {"duration", 600}}));
    accepting = false;
    EXPECT_TRUE(await(progress->saveFile(file("/Movies/b.mp4"), milliseconds(70'000), milliseconds(600'400))));
    drainEvents();
    EXPECT_EQ(lateRefreshes, 2);

    media->clearRequests();
    // A picture and a film entry are both turned down: the result is false, nothing is sent and
    // the count of refreshes stays at 2.
    EXPECT_FALSE(await(progress->saveFile(file("/Photos/c.jpg", "PIC"), milliseconds(1000), milliseconds(0))));
    EXPECT_FALSE(await(progress->saveFile(film("/Movies/a.mkv"), milliseconds(1000), milliseconds(2000))));
    EXPECT_TRUE(requestsFor("/orvanas/misc/addToHistory").empty());
    drainEvents();
    EXPECT_EQ(lateRefreshes, 2);
}

TEST_F(PlaybackProgressTest, ResumeValuesOfPositionEventsAndWhereEntriesStart)
{
    // Played for 3 s: the next start seeks to second 1.
    progress->storeResume(QStringLiteral("/Movies/b.mp4"), milliseconds(3000), milliseconds(600'000));
    // The file's start comes from the value just stored, 1 and not 3; a path never stored starts
    // at 0.
    EXPECT_EQ(progress->fileStart(QStringLiteral("/Movies/b.mp4")), 1);
    EXPECT_EQ(progress->fileStart(QStringLiteral("/never/played.mp4")), 0);
    // With an empty path the count stays at the one entry stored before.
    progress->storeResume(QString(), milliseconds(30'000), milliseconds(600'000));
    EXPECT_EQ(store->size(), 1) << "no key, nothing stored";

    const PlayerEntry entry = film("/Movies/a.mkv", 77);
    // The film's own play_pos of 77 serves only as long as the local store has no entry for it.
    EXPECT_EQ(progress->filmStart(*PlayerEntries::film(entry)), 77) << "play_pos without a local value";
    // A stored 0 is a value of its own and must not be taken for a missing entry, or the film
    // would start at 77 again.
    store->write(QStringLiteral("SN1_/Movies/a.mkv"), 0);
    EXPECT_EQ(progress->filmStart(*PlayerEntries::film(entry)), 0) << "a stored 0 wins over play_pos";
}

} // namespace
