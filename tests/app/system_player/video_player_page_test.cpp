// The system player's window offscreen over a scripted player: the history report when it
// closes, the error view's text, and a file that is no MOV handed to the libmpv window.
#include "tests/app/system_player/system_player_test_support.h"

#include "app/pages/video_player/videoPlayer/video_player_control_footer_full_view.h"

#include "nas_core/dialog/dialog_host.h"
#include "app/pages/video_player/videoPlayer/video_player_page.h"

#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

using namespace system_player_test;

class VideoPlayerPageTest : public SystemPlayerTest {
protected:
    // The window has the root as parent but is owned by the caller. The tests keep it in a local
    // variable, so it is gone before TearDown destroys the list it refers to.
    std::unique_ptr<VideoPlayerPage> openWindow(QList<PlayerEntry> entries, QVariant start = {})
    {
        list->initPlayer(0, entries);
        list->pageController().attachView();
        auto window = std::make_unique<VideoPlayerPage>(*list, *host, start, services(), &root);
        root.resize(960, 600);
        window->resize(960, 600);
        root.show();
        return window;
    }

    QWidget root;
    DialogHost* host = DialogHost::install(&root);
};

TEST_F(VideoPlayerPageTest, ClosingReportsTheViewingInWholeSeconds)
{
    std::unique_ptr<VideoPlayerPage> window = openWindow({file(QStringLiteral("/a.mov"))});
    ASSERT_EQ(players.size(), 1u);
    // 12'700 ms is cut, not rounded: both the label and the report give 12 seconds, and the
    // duration of 40'000 ms is reported as 40.
    lastPlayer().report([](SystemVideoValue& value) { value.position = 12'700; });
    ASSERT_TRUE(waitUntil([this] { return !requestsFor("/orvanas/misc/addToHistory").empty(); })) << "the start's entry";
    // Counted after the report of the start has arrived, so that one more request can only be the
    // report of closing.
    const std::size_t before = requestsFor("/orvanas/misc/addToHistory").size();
    EXPECT_EQ(window->controlBar()->positionLabel()->text(), QStringLiteral("00:12"));
    // back() and the destruction after it are expected to add one report between them, not one
    // each.
    window->back();
    window.reset();
    ASSERT_TRUE(waitUntil([this, before] { return requestsFor("/orvanas/misc/addToHistory").size() == before + 1; }));
    const std::optional<nlohmann::ordered_json> body = requestsFor("/orvanas/misc/addToHistory").back().jsonBody();
    ASSERT_TRUE(body.has_value());
    // The default of -1 makes a missing field fail the comparison instead of passing as a
    // plausible number.
    EXPECT_EQ(body->value("duration", -1), 40);
    EXPECT_EQ(body->value("pos", -1), 12);
    EXPECT_EQ(body->value("absolute_path", ""), "/a.mov");
    EXPECT_EQ(body->value("path_uname", ""), "U1000");
    EXPECT_EQ(body->value("type", ""), "film");
}

TEST_F(VideoPlayerPageTest, TheErrorViewShowsThePlayersText)
{
    std::unique_ptr<VideoPlayerPage> window = openWindow({file(QStringLiteral("/a.mov"))});
    // No error is set here: a duration of 0 from an initialized player is enough to bring up the
    // error view. The signal is handled directly, so no events need draining.
    lastPlayer().report([](SystemVideoValue& value) { value.duration = 0; });
    EXPECT_TRUE(window->errorView()->isVisible());
    EXPECT_EQ(window->errorText()->text(), nas_file_manager::t().common().videoLoadingFailed());
}

TEST_F(VideoPlayerPageTest, AFileThatIsNoMovIsHandedOver)
{
    std::unique_ptr<VideoPlayerPage> window = openWindow({file(QStringLiteral("/b.mp4"))});
    // A spy sees signals sent after it is connected, so it misses what the constructor emitted.
    QSignalSpy handed(window.get(), &VideoPlayerPage::handOverRequested);
    // The first play ran in the constructor: play again to see it.
    auto playing = window->state().play(list->currentItem());
    Q_UNUSED(playing)
    EXPECT_EQ(handed.size(), 1);
    // Neither the play in the constructor nor the second one asked the factory for a backend.
    EXPECT_TRUE(players.empty());
}

} // namespace
