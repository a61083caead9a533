/*
 * Builds a player controller whose surroundings a test can steer and read back. SetUp() makes the
 * resume store and an empty list; makeState() fills the list and builds the controller from
 * services(), whose callbacks write into the fixture's own lists. waitPlaying() reads that
 * controller, so it needs one to exist. Time passes for the controller when a test calls
 * advance(), while the player and the requests run in real time. TearDown() closes the controller
 * before the things it was built on.
 */
#pragma once

// The libmpv window's controller against the media device: a headless player, the resume store
// in the test's folder, the device's save endpoints recorded, toasts and window calls collected.

#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/video_player/player_kit_state.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/resume_store.h"

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_video_player/mpv/mpv_player.h"

#include "tests/support/event_drain.h"

#include <QSettings>
#include <QStringList>

#include <memory>

namespace player_kit_test {

using namespace video_player_test;
using Json = nlohmann::ordered_json;

inline PlayerEntry file(const QString& path, const char* type = "VIDEO")
{
    // The name is the part after the last slash: /a/b.mp4 gives b.mp4.
    return std::make_shared<SdkFileItem>(Json {{"absolute_path", path.toStdString()},
        {"file_name", path.section(QLatin1Char('/'), -1).toStdString()}, {"file_type", type}, {"uname", "U1000"},
        {"is_file", true}});
}

inline PlayerEntry film(const QString& path, Json extra = Json::object())
{
    Json json {{"absolute_path", path.toStdString()}, {"storage_type", "local"}, {"title", "A film"}};
    // Merged last, so a key given by the caller replaces the default of the same name.
    json.update(extra);
    return std::make_shared<SdkFilmsDetailList>(json);
}

class PlayerKitTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp(), so it is checked here
        // before the device is used.
        if (HasFatalFailure()) {
            return;
        }
        settings = std::make_unique<QSettings>(temporary.filePath(QStringLiteral("resume.conf")), QSettings::IniFormat);
        store = std::make_shared<ResumeStore>(settings.get());
        // Both save endpoints answer with success, and sent() counts what reached them.
        for (const char* path : {"/orvanas/moviewall/saveProgress", "/orvanas/misc/addToHistory"}) {
            media->addRoute(HttpMethod::post, PathPattern::exact(path),
                [](const DeviceRequest&) { return DeviceEnvelope::success(nullptr); });
        }
        list = std::make_unique<PlayerSdk>();
    }

    void TearDown() override
    {
        state.reset();
        // The close hook's release and save are not awaited: let them end before the device goes.
        if (const std::shared_ptr<NasHttpClient> client = NasHttpClient::current()) {
            EXPECT_TRUE(waitUntil([&client] { return client->requestsInFlight() == 0; }));
        }
        drainEvents();
        list.reset();
        // The store was given a bare pointer to the settings, so it goes first.
        store.reset();
        settings.reset();
        VideoPlayerTest::TearDown();
    }

    // The callbacks capture the fixture, so a controller built from them must not outlive it.
    PlayerKitServices services()
    {
        PlayerKitServices kit;
        kit.opener.session = [this] { return session(); };
        kit.opener.vruxChannel = [this] { return vrux; };
        kit.opener.connective = [] { return true; };
        kit.progress = PlaybackProgress::Services {store, [] { return QStringLiteral("SN1"); }};
        kit.playerOptions = headless();
        kit.windowControl = [this](const QString& method) { windowCalls.append(method); };
        kit.wakeLock = [this](const QString& method) { wakeCalls.append(method); };
        kit.toast = [this](const QString& text) { toasts.append(text); };
        kit.handOverMov = [this](const PlayerEntry& entry) { handedOver.push_back(entry); };
        return kit;
    }

    // A second call destroys the earlier controller once the new one is built, so a reference
    // returned before is then dangling.
    PlayerKitState& makeState(QList<PlayerEntry> entries, int index = 0, bool poster = false)
    {
        list->initPlayer(index, entries, poster);
        list->tempPlayerPosterIndex = index;
        if (!poster) {
            // As the previewer's page view does: the list's current entry is the view's page.
            list->pageController().attachView();
        }
        state = std::make_unique<PlayerKitState>(*list, services());
        return *state;
    }

    // The position is in milliseconds, and loading must be over as well.
    bool waitPlaying(qint64 atLeastMs = 200)
    {
        return waitUntil([this, atLeastMs] { return state->position.value() >= atLeastMs && !state->isLoading; });
    }

    std::size_t sent(const char* path) const { return requestsFor(path).size(); }

    // Advances the manual clock in steps, letting the event loop run between them.
    void advance(std::chrono::milliseconds step, std::chrono::milliseconds by = std::chrono::milliseconds(100))
    {
        for (auto done = std::chrono::milliseconds(0); done < step; done += by) {
            // The last step is cut to what is left: 250 ms in steps of 100 moves by 100, 100 and
            // 50.
            clock.advance(std::min(by, step - done));
            QCoreApplication::processEvents();
        }
    }

    bool vrux = false;
    std::unique_ptr<QSettings> settings;
    std::shared_ptr<ResumeStore> store;
    std::unique_ptr<PlayerSdk> list;
    std::unique_ptr<PlayerKitState> state;
    QStringList windowCalls;
    QStringList wakeCalls;
    QStringList toasts;
    std::vector<PlayerEntry> handedOver;
};

} // namespace player_kit_test
