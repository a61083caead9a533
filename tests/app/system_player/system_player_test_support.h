/*
 * Lets the system player's controller run without real media: PlayerState gets its backend from a
 * factory that hands out ScriptedVideo objects and keeps a raw pointer to each. A test drives the
 * player by changing its value through report(), which signals the controller, and reads back what
 * the controller asked from calls and state. Toasts, window commands and time go through the
 * fixture as well, so time moves when the test advances the clock. The entry list must outlive the
 * controller or page built over it, which sets the order in TearDown.
 */
#pragma once

// The system player's tests: the media device with its user signed in and its history endpoint
// answering, a list of entries, and a scriptable player for the tables besides the real one.

#include "tests/app/video_player/video_player_test_support.h"

#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/videoPlayer/player_state.h"
#include "app/pages/video_player/videoPlayer/qt_multimedia_video_backend.h"

#include "nas_sdk/struct/sdk_file_records.h"
#include "tests/support/event_drain.h"

#include <memory>
#include <vector>

namespace system_player_test {

using namespace video_player_test;
using Json = nlohmann::ordered_json;

// The name is the part after the last slash, so /a.mov becomes a.mov. The type is VIDEO whatever
// the extension, so a path such as /Notes.txt makes a video entry too.
inline PlayerEntry file(const QString& path)
{
    return std::make_shared<SdkFileItem>(Json {{"absolute_path", path.toStdString()},
        {"file_name", path.section(QLatin1Char('/'), -1).toStdString()}, {"file_type", "VIDEO"}, {"uname", "U1000"},
        {"is_file", true}});
}

// A system player whose value the test writes; it records what it was asked.
class ScriptedVideo final : public SystemVideoBackend {
public:
    explicit ScriptedVideo(QUrl address, bool ready)
        : address_(std::move(address))
        , ready_(ready)
    {
    }

    // The time limit is ignored and nothing is awaited, so the start ends without suspending,
    // either with a duration of 40 seconds in milliseconds or with a resource error.
    QCoro::Task<bool> initialize(std::chrono::milliseconds) override
    {
        if (ready_) {
            state.isInitialized = true;
            state.duration = 40'000;
        } else {
            state.error = SystemVideoValue::Error::resource;
            state.errorDescription = QStringLiteral("Could not open the resource");
        }
        co_return ready_;
    }
    // play() signals the change but pause() does not, so after a pause listeners hear nothing
    // until the next report().
    void play() override { calls.append(QStringLiteral("play")); state.isPlaying = true; Q_EMIT valueChanged(); }
    void pause() override { calls.append(QStringLiteral("pause")); state.isPlaying = false; }
    void seekTo(qint64 milliseconds) override { calls.append(QStringLiteral("seek %1").arg(milliseconds)); }
    // Volume and speed change the state without being recorded in calls, which keeps exact checks
    // on the order and number of calls free of them.
    void setVolume(double volume) override { state.volume = volume; }
    void setSpeed(double speed) override { state.playbackSpeed = speed; }
    void dispose() override { calls.append(QStringLiteral("dispose")); }
    const SystemVideoValue& value() const override { return state; }

    // Writes a value and tells the controller.
    void report(const std::function<void(SystemVideoValue&)>& change)
    {
        change(state);
        Q_EMIT valueChanged();
    }

    const QUrl& address() const { return address_; }

    SystemVideoValue state;
    QStringList calls;

private:
    QUrl address_;
    bool ready_;
};

class SystemPlayerTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-made fixture.
        if (HasFatalFailure()) {
            return;
        }
        media->addRoute(HttpMethod::post, PathPattern::exact("/orvanas/misc/addToHistory"),
            [](const DeviceRequest&) { return DeviceEnvelope::success(nullptr); });
        list = std::make_unique<PlayerSdk>();
    }

    void TearDown() override
    {
        // The controller holds a reference to the list and goes first. Requests still under way,
        // such as a history report, are then waited for while the device can answer, and the list
        // goes before the base takes the rest down.
        state.reset();
        if (const std::shared_ptr<NasHttpClient> client = NasHttpClient::current()) {
            EXPECT_TRUE(waitUntil([&client] { return client->requestsInFlight() == 0; }));
        }
        drainEvents();
        list.reset();
        VideoPlayerTest::TearDown();
    }

    // The controller's services over scripted players (or the real one with `real`).
    PlayerState::Services services(bool real = false)
    {
        PlayerState::Services services;
        services.session = [this] { return session(); };
        services.clock = &clock;
        services.toast = [this](const QString& text) { toasts.append(text); };
        services.windowControl = [this](const QString& method) { windowCalls.append(method); };
        services.initializeBound = std::chrono::seconds(15);
        if (!real) {
            // readyPlayers is read when a player is made, not when services() is called, so a test
            // can change it between two entries. The pointer is noted before ownership passes to
            // the caller.
            services.backend = [this](const QUrl& address) -> std::unique_ptr<SystemVideoBackend> {
                auto made = std::make_unique<ScriptedVideo>(address, readyPlayers);
                players.push_back(made.get());
                return made;
            };
        } else {
            services.backend = QtMultimediaVideoBackend::factory(false);
        }
        return services;
    }

    PlayerState& makeState(QList<PlayerEntry> entries, int index = 0, bool real = false)
    {
        list->initPlayer(index, entries);
        list->pageController().attachView();
        state = std::make_unique<PlayerState>(*list, services(real));
        return *state;
    }

    // Needs at least one player made: back() on an empty vector is undefined, so tests check or
    // wait for one first.
    ScriptedVideo& lastPlayer() { return *players.back(); }

    // Moves in small steps and handles events after each, so a timer started by one step can run
    // out in a later one. A step of 250 goes as 100, 100 and 50. The step size must be above zero
    // or the loop would not end.
    void advance(std::chrono::milliseconds step, std::chrono::milliseconds by = std::chrono::milliseconds(100))
    {
        for (auto done = std::chrono::milliseconds(0); done < step; done += by) {
            clock.advance(std::min(by, step - done));
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<PlayerSdk> list;
    std::unique_ptr<PlayerState> state;
    std::vector<ScriptedVideo*> players; // owned by the controller; only the last one lives
    bool readyPlayers = true;
    QStringList toasts;
    QStringList windowCalls;
};

} // namespace system_player_test
