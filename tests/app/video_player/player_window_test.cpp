// The libmpv window's views offscreen over the controller and a headless libmpv: hot keys and
// their on-screen texts, the mouse and the open menus, the volume bar's clicks and drags, the
// progress bar's painting and presses, the bar's labels, the selectors' rows, the copied link,
// the start argument, and the window opened and closed through the dialog host.
#include "tests/app/video_player/player_kit_test_support.h"

#include "app/pages/video_player/external_player.h"
#include "app/pages/video_player/media_control_footer_full_view.h"
#include "app/pages/video_player/media_control_view.h"
#include "app/pages/video_player/media_kit_player_page.h"
#include "app/pages/video_player/player_window.h"
#include "app/pages/video_player/widget/episodes_panel.h"
#include "app/pages/video_player/widget/player_progress_bar.h"
#include "app/pages/video_player/widget/stream_link_dialog.h"
#include "app/pages/video_player/widget/track_select_panel.h"
#include "app/pages/video_player/widget/volume_progress_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/shell/language_util.h"
#include "nas_core/dialog/dialog_util.h"
#include "app/pages/video_player/cloud_film_source.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_video_player/mpv/mpv_events.h"

#include <QAbstractButton>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

using namespace player_kit_test;
using std::chrono::milliseconds;

// Most cases here run the real page inside a 1280x720 widget that carries a DialogHost: openPage
// fills the play list, opens the first entry through PlayerWindow and hands back the page. A test
// then sends Qt events or writes the page's state directly, and reads the result from that state,
// the widgets, the recorded window calls or the server's requests. What libmpv reports arrives
// later and is awaited with waitUntil, while posted events and deferred deletions are flushed with
// drainEvents. The cases declared with plain TEST need neither window nor film and check single
// functions or widgets.
class PlayerWindowTest : public PlayerKitTest {
protected:
    // The base set-up comes first because the play list and services come from it. If it fails
    // fatally, the return leaves host null, and TearDown relies on that to tell whether there is
    // anything to close.
    void SetUp() override
    {
        PlayerKitTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        host = DialogHost::install(window.get());
        window->show();
    }

    // The order matters: the player is closed while its host still exists, the events then carry
    // out deletions that were only posted, and only afterwards do the window and the base fixture
    // go.
    void TearDown() override
    {
        if (host != nullptr) {
            PlayerWindow::close(*host);
        }
        drainEvents();
        window.reset();
        PlayerKitTest::TearDown();
    }

    // The video output is replaced by a bare QWidget, so the page gets a child to lay out without
    // a rendering surface. The rest of the kit's services are those of the base fixture.
    PlayerWindow::Services windowServices()
    {
        PlayerWindow::Services services;
        // The local variable hides the inherited method of the same name, hence the this-> in the
        // call.
        services.page.kit = this->services();
        services.page.videoOutput = [](MpvPlayer&, QWidget* parent) { return new QWidget(parent); };
        return services;
    }

    // Plays entries[0], so the list must not be empty. An omitted start is an invalid QVariant,
    // which startSecond reads as second 0. The reference is good only until the window closes; a
    // test that goes on after that has to look at the page pointer instead.
    MediaKitPlayerPage& openPage(QList<PlayerEntry> entries, QVariant start = {})
    {
        list->initPlayer(0, entries);
        page = PlayerWindow::openFile(*host, *list, entries[0], std::move(start), windowServices());
        drainEvents();
        return *page;
    }

    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    // Becomes null by itself when the page is deleted, which is how a test sees that closing
    // destroyed it and did not just hide it.
    QPointer<MediaKitPlayerPage> page;
};

TEST_F(PlayerWindowTest, OpensThroughTheDialogHostAndClosesByItsBackArrow)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/sample.mp4"))});
    EXPECT_TRUE(PlayerWindow::isOpen(*host));
    EXPECT_EQ(opened.size(), window->size()) << "the window fills the host";
    // More than 200 ms of position proves that the film is playing, so the close below ends a
    // running player.
    ASSERT_TRUE(waitUntil([&opened] { return opened.state().position.value() > 200; }));
    EXPECT_EQ(opened.topOverlay()->title(), QStringLiteral("sample.mp4"));
    // Only the flag is set, no window really goes full screen; the back arrow must act on the
    // flag, and windowCalls records what it asked for.
    opened.state().isFullScreen = true;
    QTest::mouseClick(opened.topOverlay()->backButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(PlayerWindow::isOpen(*host));
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(windowCalls, QStringList {QStringLiteral("exitFullScreen")}) << "full screen is left first";
}

// The text shows the volume from before the step, so it lags one press behind: the first press
// shows 50 and leaves 55, the second shows 55 and leaves 60, the third shows 60 and leaves 65.
TEST_F(PlayerWindowTest, ArrowUpThriceAt50Shows50And55And60AndLeaves65)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/sample.mp4"))});
    opened.state().volume = 50;
    QStringList shown;
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(&opened, Qt::Key_Up);
        shown.append(opened.oscLabel()->text());
    }
    EXPECT_EQ(shown, (QStringList {QStringLiteral("Volume: 50"), QStringLiteral("Volume: 55"), QStringLiteral("Volume: 60")}));
    EXPECT_EQ(opened.state().volume.value(), 65);
    EXPECT_TRUE(opened.isOscVisible());
    advance(milliseconds(1900));
    EXPECT_TRUE(opened.isOscVisible());
    // This press comes 1900 ms after the last Arrow Up. Another 1900 ms later the older text would
    // be 3800 ms old and gone, so a label still visible proves the restart; 200 ms more makes 2100
    // ms since this press, past the limit.
    QTest::keyClick(&opened, Qt::Key_Down);
    advance(milliseconds(1900));
    EXPECT_TRUE(opened.isOscVisible()) << "each text restarts the 2 s";
    advance(milliseconds(200));
    EXPECT_FALSE(opened.isOscVisible());
}

TEST_F(PlayerWindowTest, ArrowRightAt3Of6ShowsTheTimesAndSeeksTo6)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/sample.mp4"))}, 0);
    PlayerKitState& kit = opened.state();
    ASSERT_TRUE(waitUntil([&kit] { return kit.position.value() > 200; }));
    // The film is paused, and the pause confirmed, before position and duration are written by
    // hand, so that playback does not run on over the planted 3000 and 6000.
    kit.pause();
    ASSERT_TRUE(waitUntil([&kit] { return !kit.isPlaying; }));
    kit.position = 3000;
    kit.totalDuration = 6000;
    kit.startTimeDuration = QStringLiteral("00:03");
    kit.totalTimeDuration = QStringLiteral("00:06");
    // The text is made of the two time strings as they stood before the seek, so it reads 00:03
    // although the position is already 6000 when it is checked.
    QTest::keyClick(&opened, Qt::Key_Right);
    EXPECT_EQ(opened.oscLabel()->text(), QStringLiteral("00:03/00:06"));
    EXPECT_EQ(kit.position.value(), 6000);
    QTest::keyClick(&opened, Qt::Key_Right);
    EXPECT_EQ(kit.position.value(), 6000) << "at the end it stays";
    // Return toggles: the first press enters full screen, the second leaves it, so both calls
    // appear in this order.
    QTest::keyClick(&opened, Qt::Key_Return);
    QTest::keyClick(&opened, Qt::Key_Return);
    EXPECT_EQ(windowCalls, (QStringList {QStringLiteral("enterFullScreen"), QStringLiteral("exitFullScreen")}));
}

TEST_F(PlayerWindowTest, AnOpenMenuKeepsTheControlsWhenTheMouseLeaves)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/sample.mp4"))});
    opened.controlBar()->openMenu(PlayerKitState::speedMenu);
    EXPECT_EQ(opened.state().openMenu.value(), PlayerKitState::speedMenu);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once and does not take the event over, so the object on the stack can
    // be sent again further down.
    QCoreApplication::sendEvent(&opened, &leave);
    EXPECT_TRUE(opened.state().showControlBar);

    opened.controlBar()->closeMenu(PlayerKitState::speedMenu);
    drainEvents();
    EXPECT_TRUE(opened.state().openMenu.value().isEmpty());
    // Leaving hides the controls only when this flag allows it, so it is set by hand before the
    // second leave; with the menu closed as well, nothing holds the controls any more.
    opened.state().canHideControls = true;
    QCoreApplication::sendEvent(&opened, &leave);
    EXPECT_FALSE(opened.state().showControlBar);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&opened, &enter);
    EXPECT_TRUE(opened.state().showControlBar);
}

// The start "abc" makes startSecond return nothing, so the page opens without requesting the film.
// That leaves a quiet page on which loading and error can be switched by hand without playback
// interfering.
TEST_F(PlayerWindowTest, TheErrorViewAlwaysHasATextAndHidesTheLoadingIndicator)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/sample.mp4"))}, QStringLiteral("abc"));
    EXPECT_FALSE(opened.loadingView()->isVisible()) << "a start that is no number plays nothing";
    EXPECT_TRUE(requestsFor("/orvanas/media/play/U1000//sample.mp4").empty());
    opened.state().isLoading = true;
    EXPECT_TRUE(opened.loadingView()->isVisible());
    // Loading is still true here, so this checks precedence: the error view wins and the indicator
    // goes, although its own flag has not changed.
    opened.state().isShowErrorPlayerWidget = true;
    EXPECT_TRUE(opened.errorView()->isVisible());
    EXPECT_FALSE(opened.loadingView()->isVisible());
    // No error text has been set yet, so the general play error fills in; a text set later
    // replaces it while the view is already open.
    EXPECT_EQ(opened.errorText()->text(), nas_file_manager::t().common().playError());
    opened.state().isErrorCodeText = QStringLiteral("Unable");
    EXPECT_EQ(opened.errorText()->text(), QStringLiteral("Unable"));
}

TEST_F(PlayerWindowTest, TheErrorViewKeepsItsControlsAndAMoveBringsThemBack)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/no-such-film.mp4"))});
    PlayerKitState& kit = opened.state();
    // This error is a real one: the film does not exist on the test server, so the flag and the
    // text come from the player's own failure path.
    ASSERT_TRUE(waitUntil([&kit] { return kit.isShowErrorPlayerWidget.value(); }));
    EXPECT_EQ(opened.errorText()->text(), nas_file_manager::t().mine().mediaResourceNotFound());
    EXPECT_TRUE(kit.showControlBar);
    // The pointer enters the window first, so that only the moves below count.
    const QPoint centre = opened.mapTo(window.get(), opened.rect().center());
    QTest::mouseMove(window->windowHandle(), centre);
    drainEvents();

    // Five seconds more than the idle limit, so the hiding would be due if the error view did not
    // prevent it.
    advance(milliseconds((PlayerKitState::idleSeconds + 5) * 1000));
    EXPECT_TRUE(kit.showControlBar) << "the idle time hides nothing over the error view";
    EXPECT_TRUE(opened.topOverlay()->backButton()->isVisibleTo(&opened));

    // Hidden by a click on the picture's area, a move over the error view brings them back.
    kit.setShowControlBar(false);
    // The target differs from the earlier point by 40 and 10 pixels, so that the pointer really
    // changes place and the page gets a move.
    QTest::mouseMove(window->windowHandle(), centre + QPoint(40, 10));
    drainEvents();
    EXPECT_TRUE(kit.showControlBar);

    QTest::keyClick(&opened, Qt::Key_Escape);
    drainEvents();
    EXPECT_FALSE(PlayerWindow::isOpen(*host)) << "Escape leaves";
}

// An absent argument means second 0, while a wrong one gives no value at all, so the caller can
// tell them apart. The type counts as well as the number: the double 30.0 is whole and accepted,
// 1.5 is not, and the string "12" is refused although it would parse.
TEST(PlayerStartArgument, OnlyAWholeNumberStarts)
{
    EXPECT_EQ(MediaKitPlayerPage::startSecond(QVariant()), 0);
    EXPECT_EQ(MediaKitPlayerPage::startSecond(QVariant(12)), 12);
    EXPECT_EQ(MediaKitPlayerPage::startSecond(QVariant(30.0)), 30);
    EXPECT_EQ(MediaKitPlayerPage::startSecond(QVariant(1.5)), std::nullopt);
    EXPECT_EQ(MediaKitPlayerPage::startSecond(QVariant(QStringLiteral("12"))), std::nullopt);
    EXPECT_EQ(MediaKitPlayerPage::startSecond(QVariant(-4)), std::nullopt);
}

TEST_F(PlayerWindowTest, TheVolumeBarSetsWhatIsClickedAndMovesByADrag)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/sample.mp4"))});
    PlayerKitState& kit = opened.state();
    VolumeProgressWidget bar(kit);
    bar.show();
    // The level falls with y over a bar of 100 pixels: a click at y 0 gives 100, a click at y 50
    // gives 50. The state changes at once, but libmpv confirms later, so the player's own volume
    // is awaited.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(4, 0));
    EXPECT_EQ(kit.volumeLevel.value(), 100);
    ASSERT_TRUE(waitUntil([&kit] { return kit.player().volume() == 100; }));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(4, 50));
    EXPECT_EQ(kit.volumeLevel.value(), 50);
    ASSERT_TRUE(waitUntil([&kit] { return kit.player().volume() == 50; }));

    // The volume is set on the player and awaited so that the drag has a known starting value that
    // does not match the place pressed: a click at y 80 would mean 20, not 30.
    kit.player().setVolume(30);
    ASSERT_TRUE(waitUntil([&kit] { return kit.player().volume() == 30; }));
    // A drag is relative to where it began. From y 80 to y 30 is 50 pixels, half the bar, so 30
    // becomes 80.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(4, 80));
    QTest::mouseMove(&bar, QPoint(4, 60));
    QTest::mouseMove(&bar, QPoint(4, 30));
    EXPECT_EQ(kit.volume.value(), 80) << "half the bar up from 30";
    // That is 280 pixels above the press, which would give 310 without the cap.
    QTest::mouseMove(&bar, QPoint(4, -200));
    EXPECT_EQ(kit.volume.value(), 100) << "never above 100";
    // Back at y 30 the value is 80 again, because it is reckoned from the press and not from the
    // previous move; steps added up from the capped 100 would end elsewhere.
    QTest::mouseMove(&bar, QPoint(4, 30));
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(4, 30));
    EXPECT_TRUE(waitUntil([&kit] { return kit.player().volume() == 80; }));
}

// The bar reads durations and positions in milliseconds but hands its seek callback whole seconds.
// The gate blocks only the pointer: the played share is computed while it is still closed.
TEST(PlayerProgressBar, PaintsAndSeeksOnlyOnceTheGateIsOpen)
{
    ObservableValue<qint64> duration {0};
    ObservableValue<qint64> position {0};
    ObservableValue<bool> dragging {false};
    ObservableValue<QPointF> pointer;
    ObservableValue<bool> gate {false};
    QList<qint64> seeks;
    // The binding keeps pointers to the local values above, so they must outlive the bar; being
    // declared before it, they are destroyed after it.
    PlayerProgressBar::Binding binding {&duration, &position, &dragging, &pointer, &gate, {},
        [&seeks](qint64 seconds) { seeks.append(seconds); }};
    QWidget window;
    PlayerProgressBar bar(binding, {Qt::gray, Qt::blue, Qt::blue, Qt::darkGray}, &window);
    bar.setGeometry(0, 0, 204, 25);
    window.show();
    // With no duration the share is 0 instead of a division by zero, and a position of 20 s in a
    // film of 10 s is capped at 1.
    EXPECT_EQ(bar.playedShare(), 0.0) << "zero duration";
    duration = 10'000;
    position = 20'000;
    EXPECT_EQ(bar.playedShare(), 1.0) << "past the end";
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(102, 12));
    EXPECT_TRUE(seeks.isEmpty()) << "gate closed";
    gate = true;
    // Pixel 102 is the middle of the 204 wide bar, so half of 10,000 ms gives second 5. Press and
    // release together make one seek, not two.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(102, 12));
    EXPECT_EQ(seeks, QList<qint64> {5});
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(102, 12));
    QTest::mouseMove(&bar, QPoint(150, 12));
    // Far left of the bar the target is held at 0 instead of going negative.
    QTest::mouseMove(&bar, QPoint(-300, 12));
    EXPECT_TRUE(dragging);
    EXPECT_EQ(bar.targetMs(), 0) << "left of the bar";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(-300, 12));
    EXPECT_FALSE(dragging);
    // The second 5 belongs to the place of the press and the 0 to the place of the release.
    // Passing pixel 150 added nothing, so moves alone do not seek.
    EXPECT_EQ(seeks, (QList<qint64> {5, 5, 0}));
    // Grabbing renders the widget into a pixmap, which runs its paint code with a position past
    // the end; only the existence of the picture is checked, not its pixels.
    const QImage painted = bar.grab().toImage();
    EXPECT_FALSE(painted.isNull());
}

TEST(PlayerControlBarTexts, SpeedsAndTheUntranscodedQuality)
{
    EXPECT_EQ(MediaControlFooterFullView::speedText(1.0), QStringLiteral("1.0X"));
    EXPECT_EQ(MediaControlFooterFullView::speedText(0.5), QStringLiteral("0.5X"));
    EXPECT_EQ(MediaControlFooterFullView::speedText(2.0), QStringLiteral("2.0X"));
    // "0P" is not shown as a number: it stands for the film without transcoding and gets the
    // translated word instead.
    EXPECT_EQ(MediaControlFooterFullView::qualityText(QStringLiteral("0P")), nas_file_manager::t().mine().original());
    EXPECT_EQ(MediaControlFooterFullView::qualityText(QStringLiteral("720P")), QStringLiteral("720P"));
}

// Only an http address whose host is a valid dotted IPv4 number without a port moves to https on
// the portal, keeping path and query. The other three come back unchanged: a host name, a number
// with 256 in it, and an address with port 8080.
TEST(PlayerCopiedLink, ALocalDottedOriginBecomesThePortal)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        {"http://192.168.1.5/orvanas/media/play/U1000/a.mp4?sid=S", "https://portal.example/orvanas/media/play/U1000/a.mp4?sid=S"},
        {"http://nas.local/orvanas/a.mp4", "http://nas.local/orvanas/a.mp4"},
        {"http://192.168.1.256/orvanas/a.mp4", "http://192.168.1.256/orvanas/a.mp4"},
        {"http://192.168.1.5:8080/orvanas/a.mp4", "http://192.168.1.5:8080/orvanas/a.mp4"},
    };
    for (const auto& [address, link] : cases) {
        EXPECT_EQ(ExternalPlayer::shareableLink(QString::fromLatin1(address), QStringLiteral("portal.example")),
            QString::fromLatin1(link));
    }
}

TEST(PlayerExternalProgram, TheConfiguredOneElseTheFirstInstalledAsAPlainArgument)
{
    QString started;
    QStringList arguments;
    ExternalPlayer::Services services;
    services.configured = [] { return QString(); };
    // Only one program counts as installed, so with nothing configured the search has to pass over
    // the others and return this path.
    services.findProgram = [](const QString& name) { return name == QLatin1String("vlc") ? QStringLiteral("/usr/bin/vlc") : QString(); };
    services.start = [&](const QString& program, const QStringList& given) {
        started = program;
        arguments = given;
        return true;
    };
    const QUrl address(QStringLiteral("http://127.0.0.1:1/a b.mp4?sid=S&x=1"));
    EXPECT_TRUE(ExternalPlayer::open(address, services));
    EXPECT_EQ(started, QStringLiteral("/usr/bin/vlc"));
    // The whole address is one list element, with the space as %20 and the & left as it is. No
    // shell splits or interprets it, so it needs no quoting.
    EXPECT_EQ(arguments, QStringList {address.toString(QUrl::FullyEncoded)});
    services.configured = [] { return QStringLiteral("mpv"); };
    services.findProgram = [](const QString& name) { return QStringLiteral("/opt/") + name; };
    // Every lookup succeeds now, so the result shows that the configured name takes precedence,
    // and that programName returns the name and not the path found for it.
    EXPECT_EQ(ExternalPlayer::programName(services), QStringLiteral("mpv"));
    services.findProgram = [](const QString&) { return QString(); };
    // A program is still configured here, but the lookup finds nothing, so open reports failure.
    EXPECT_FALSE(ExternalPlayer::open(address, services)) << "none installed";
}

TEST(PlayerTrackRows, TextsAndTheChosenRow)
{
    using Kind = TrackSelectPanel::Kind;
    const MpvTrack autoTrack {0, MpvTrack::Type::audio, QStringLiteral("auto")};
    const MpvTrack none {-1, MpvTrack::Type::audio, QStringLiteral("no")};
    MpvTrack japanese {1, MpvTrack::Type::audio, QString(), QStringLiteral("jpn")};
    MpvTrack odd {2, MpvTrack::Type::audio, QString(), QStringLiteral("xyz")};
    MpvTrack bare {3, MpvTrack::Type::audio};
    const auto& common = nas_file_manager::t().common();
    EXPECT_EQ(TrackSelectPanel::rowText(Kind::audio, autoTrack), common.autoSelect());
    EXPECT_EQ(TrackSelectPanel::rowText(Kind::audio, none), common.disableAudio());
    // The same track gives another text because the panel's kind decides the wording, not the type
    // stored in the track.
    EXPECT_EQ(TrackSelectPanel::rowText(Kind::subtitle, none), common.disableSubtitles());
    EXPECT_EQ(TrackSelectPanel::rowText(Kind::audio, japanese), LanguageUtil::convertLanguageCodeToChinese(QStringLiteral("jpn")));
    EXPECT_NE(TrackSelectPanel::rowText(Kind::audio, japanese), QStringLiteral("jpn"));
    // A language code without a known name is shown as it is, and a track with no texts at all
    // gets the word for unknown.
    EXPECT_EQ(TrackSelectPanel::rowText(Kind::audio, odd), QStringLiteral("xyz"));
    EXPECT_EQ(TrackSelectPanel::rowText(Kind::audio, bare), common.unknown());

    EXPECT_TRUE(TrackSelectPanel::isChosen(Kind::audio, autoTrack, std::nullopt)) << "nothing chosen yet: auto";
    EXPECT_FALSE(TrackSelectPanel::isChosen(Kind::audio, japanese, std::nullopt));
    EXPECT_TRUE(TrackSelectPanel::isChosen(Kind::audio, japanese, japanese));
    EXPECT_FALSE(TrackSelectPanel::isChosen(Kind::audio, autoTrack, japanese));
    MpvTrack loaded {7, MpvTrack::Type::sub, QStringLiteral("a.srt 1"), QStringLiteral("a.srt")};
    MpvTrack again {8, MpvTrack::Type::sub, QStringLiteral("a.srt 2"), QStringLiteral("a.srt")};
    // The two share only the name a.srt; their ids, 7 and 8, and their third fields differ.
    // Subtitles are therefore matched by name here, while the same pair does not match in the
    // audio panel.
    EXPECT_TRUE(TrackSelectPanel::isChosen(Kind::subtitle, again, loaded)) << "a loaded file lights up by its name";
    EXPECT_FALSE(TrackSelectPanel::isChosen(Kind::audio, again, loaded));
}

TEST_F(PlayerWindowTest, TheAudioSelectorListsTheTracksAndChoosesOne)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/tracks.mkv"))});
    PlayerKitState& kit = opened.state();
    // The list also holds the entries for auto and off, so more than 2 means that a real track has
    // arrived; the selector would otherwise open too early.
    ASSERT_TRUE(waitUntil([&kit] { return kit.audioTrackCount.value() > 2; }));
    QTest::mouseClick(opened.controlBar()->audioButton(), Qt::LeftButton);
    drainEvents();
    auto* panel = qobject_cast<TrackSelectPanel*>(host->content(TrackSelectPanel::tag));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->rowTexts().size(), kit.audioTracks.value().size());
    // Exactly one row may be lit, whichever track libmpv picked at the start.
    EXPECT_EQ(panel->chosenRows().count(true), 1);
    const int last = static_cast<int>(kit.audioTracks.value().size()) - 1;
    QTest::mouseClick(panel->row(last), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(host->isOpen(TrackSelectPanel::tag));
    const qint64 chosen = kit.audioTracks.value()[last].id;
    // The panel closes at once, but the current track changes only when libmpv reports it, and it
    // may be empty until then, hence the check before its id is read.
    EXPECT_TRUE(waitUntil([&kit, chosen] { return kit.currentAudioTrack.value().has_value() && kit.currentAudioTrack.value()->id == chosen; }));
}

// Covers a switch made while paused, when no playback progress follows that could end the loading
// state. An error line during the switch and one after it must neither keep the indicator nor
// bring it back.
TEST_F(PlayerWindowTest, AnAudioSwitchWhilePausedEndsItsLoadingAndTheCentreResumes)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/tracks.mkv"))});
    PlayerKitState& kit = opened.state();
    ASSERT_TRUE(waitUntil([&kit] { return kit.position.value() >= 200 && !kit.isLoading; }));
    ASSERT_TRUE(waitUntil([&kit] { return kit.audioTrackCount.value() > 3; })) << "auto, no and two tracks";
    kit.pause();
    ASSERT_TRUE(waitUntil([&kit] { return !kit.isPlaying.value(); }));
    const MpvTrack other = kit.audioTracks.value().back();
    // The last track must not be the current one, or the switch would change nothing and the later
    // wait would pass at once.
    ASSERT_NE(kit.currentAudioTrack.value()->id, other.id);
    // As an audio output does, libmpv complains about the switch while paused.
    kit.isLoading = true;
    kit.setAudioTrack(other);
    Q_EMIT kit.player().logLine(MpvLogLine {QStringLiteral("error"), QStringLiteral("ao/pulse"), QStringLiteral("stream reset while paused")});
    ASSERT_TRUE(waitUntil([&kit, &other] { return kit.currentAudioTrack.value().has_value() && kit.currentAudioTrack.value()->id == other.id; }));
    // The switch is done, and nothing loads while paused.
    EXPECT_TRUE(waitUntil([&] { return !opened.loadingView()->isVisibleTo(&opened); }));
    Q_EMIT kit.player().logLine(MpvLogLine {QStringLiteral("error"), QStringLiteral("ao/pulse"), QStringLiteral("late line")});
    EXPECT_FALSE(kit.isLoading.value());
    ASSERT_TRUE(opened.playIcon()->isVisibleTo(&opened)) << "the centre shows the play icon";
    EXPECT_TRUE(kit.player().isPaused());

    // A click on the centre of the window resumes.
    const QPoint centre = opened.mapTo(window.get(), opened.rect().center());
    // The click goes to the native window and not to a chosen widget, so it reaches whatever lies
    // on top at the centre. An overlay that swallowed it would fail the test.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(waitUntil([&kit] { return kit.isPlaying.value(); }));
    EXPECT_TRUE(waitUntil([&] { return !opened.playIcon()->isVisibleTo(&opened); }));
}

// Stands in for the cloud lookup and gives one answer, an expired sign-in with an empty address,
// whichever film is asked for.
class ExpiredCloudSignIn final : public CloudFilmSource {
public:
    // Answers later, as the cloud does: the window is open by then.
    QCoro::Task<Answer> address(QString /*fsId*/) override
    {
        QTimer later;
        later.setSingleShot(true);
        // Zero milliseconds still means a later pass of the event loop: the coroutine suspends at
        // the await, and the caller finishes opening the window first.
        later.start(0);
        co_await later;
        co_return Answer {Answer::Kind::loginExpired, QUrl()};
    }
};

// Runs once with Cancel and once with OK. Cancel leaves the window open and calls nothing; OK
// closes it and asks for the source dialog exactly once.
TEST_F(PlayerWindowTest, AnExpiredCloudSignInAsksFirstThenClosesForTheSourceDialog)
{
    for (const bool confirmed : {false, true}) {
        int sourceDialogs = 0;
        PlayerWindow::Services given = windowServices();
        given.page.kit.cloud = std::make_shared<ExpiredCloudSignIn>();
        given.openCloudSource = [&sourceDialogs] { ++sourceDialogs; };
        // The storage fields make this a cloud film, so its address is asked of the source set
        // above and not of the test server.
        const QList<PlayerEntry> films {film(QStringLiteral("/cloud/a.mkv"), Json {{"storage_type", "Mobile139"}, {"fs_id", "F1"}})};
        page = PlayerWindow::openFilm(*host, *list, 0, films, given);
        ASSERT_TRUE(waitUntil([this] { return host->isOpen(DialogUtil::normalDialogTag); }));
        QWidget* reminder = host->content(DialogUtil::normalDialogTag);
        // The texts of all labels are gathered, so the check does not depend on their order or on
        // which label holds which text.
        QStringList shown;
        for (const QLabel* label : reminder->findChildren<QLabel*>()) {
            shown << label->text();
        }
        EXPECT_TRUE(shown.contains(QStringLiteral("Reminder"))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.contains(nas_file_manager::t().poster().panLoginFailure()));
        EXPECT_EQ(sourceDialogs, 0) << "nothing before the answer";
        reminder->findChild<QAbstractButton*>(confirmed ? QStringLiteral("confirm") : QStringLiteral("cancel"))->click();
        drainEvents();
        EXPECT_EQ(sourceDialogs, confirmed ? 1 : 0);
        EXPECT_EQ(PlayerWindow::isOpen(*host), !confirmed) << (confirmed ? "OK closes the window" : "Cancel keeps it");
        // After Cancel the player is still open and has to go before the next round; its callback
        // also refers to this round's counter, which ends with the loop body.
        PlayerWindow::close(*host);
        drainEvents();
    }
}

TEST_F(PlayerWindowTest, TheLinkDialogSaysTheLinkCarriesTheSignIn)
{
    MediaKitPlayerPage& opened = openPage({file(QStringLiteral("/sample.mp4"))});
    ASSERT_TRUE(waitUntil([&opened] { return opened.state().position.value() > 200; }));
    opened.controlBar()->copyStreamLink();
    drainEvents();
    auto* dialog = qobject_cast<StreamLinkDialog*>(host->content(StreamLinkDialog::tag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), nas_file_manager::t().mine().videoStreamingLinkHasCopy());
    EXPECT_FALSE(dialog->warning().isEmpty());
    // The pause is requested by the copying but confirmed by libmpv later, so it is awaited; once
    // the dialog is gone, playback must not have resumed by itself.
    EXPECT_TRUE(waitUntil([&opened] { return !opened.state().isPlaying; })) << "playback pauses";
    Q_EMIT dialog->closeRequested();
    drainEvents();
    EXPECT_FALSE(host->isOpen(StreamLinkDialog::tag));
    EXPECT_FALSE(opened.state().isPlaying) << "and stays paused";
}

TEST_F(PlayerWindowTest, TheEpisodesSheetListsTheVideosAndPlaysTheChosenOne)
{
    // The picture in the middle separates the two numberings: tracks.mkv is entry 2 of the list
    // but row 1 of the sheet.
    MediaKitPlayerPage& opened = openPage(
        {file(QStringLiteral("/sample.mp4")), file(QStringLiteral("/live.jpg"), "PIC"), file(QStringLiteral("/tracks.mkv"))});
    PlayerKitState& kit = opened.state();
    ASSERT_TRUE(waitUntil([&kit] { return kit.position.value() > 200; }));
    Q_EMIT opened.episodesRequested();
    drainEvents();
    auto* sheet = qobject_cast<EpisodesPanel*>(host->content(EpisodesPanel::tag));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowTexts(), (QStringList {QStringLiteral("sample.mp4"), QStringLiteral("tracks.mkv")})) << "videos only";
    EXPECT_EQ(sheet->currentRow(), 0);
    QTest::mouseClick(sheet->row(1), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(host->isOpen(EpisodesPanel::tag));
    ASSERT_TRUE(waitUntil([&kit] { return kit.currentMediaUrl().path().endsWith(QLatin1String("tracks.mkv")); }));
    // Row 1 has to be mapped back to entry 2; taking the row as a list index would select the
    // picture.
    EXPECT_EQ(list->currentItem(), list->items.value()[2]);
    // One request only: the switch saves the film being left, once, and does not yet save the one
    // just started.
    EXPECT_EQ(requestsFor("/orvanas/misc/addToHistory").size(), 1U) << "the entry still current was saved";
}

} // namespace
