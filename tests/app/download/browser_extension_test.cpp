// The browser-extension screens offscreen: the page's three buttons, the installation help in
// the dialog overlay, and the tutorial player that the help owns and releases, with its
// addresses taken from the settings (https or loopback only).
#include "app/pages/extent/browser_extension_page.h"
#include "app/pages/extent/extension_addresses.h"
#include "app/pages/extent/m3u8_install_crx_help_widget.h"
#include "app/pages/extent/tutorial_player.h"
#include "app/pages/extent/video_player.h"
#include "app/util/system_open.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// A player that records what the tutorial asks of it.
class RecordingPlayer final : public TutorialPlayer {
public:
    // The log is kept apart from the player and shared with the fixture, so a test can still read
    // the calls and the release after the help has destroyed its player.
    struct Log {
        std::vector<std::string> calls;
        QUrl opened;
        bool released = false;
    };

    explicit RecordingPlayer(std::shared_ptr<Log> log)
        : log_(std::move(log))
        , surface_(new QWidget)
    {
    }
    // The surface may be placed under a parent widget that deletes it first. The QPointer is then
    // null and this delete does nothing, so the widget is not freed twice.
    ~RecordingPlayer() override { delete surface_.data(); }

    QWidget* surface() override { return surface_.data(); }
    void open(const QUrl& address, bool play) override
    {
        log_->calls.push_back(play ? "open-play" : "open-paused");
        log_->opened = address;
    }
    void pause() override { log_->calls.push_back("pause"); }
    void playOrPause() override
    {
        log_->calls.push_back("playOrPause");
        playing_ = !playing_;
        Q_EMIT changed();
    }
    void seek(qint64) override {}
    void setMuted(bool muted) override { muted_ = muted; }
    bool isMuted() const override { return muted_; }
    bool isPlaying() const override { return playing_; }
    bool isBuffering() const override { return false; }
    // Fixed times, 1 min 5 s into a video of 2 min 5 s, so whatever reads them gets the same
    // values on each run.
    qint64 positionMs() const override { return 65'000; }
    qint64 durationMs() const override { return 125'000; }
    void release() override
    {
        log_->calls.push_back("release");
        log_->released = true;
    }
    // The flag is read from the shared log, so a second player built on the same log reports
    // itself released once the first one has been.
    bool isReleased() const override { return log_->released; }

private:
    std::shared_ptr<Log> log_;
    QPointer<QWidget> surface_;
    bool playing_ = false;
    bool muted_ = false;
};

class BrowserExtensionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The settings are pointed at the temporary folder before getInstance is awaited, so the
        // values a test puts are meant for a file that goes away with the fixture.
        SpUtil::setFileForTesting(folder.filePath(QStringLiteral("sp.conf")));
        ASSERT_NE(QCoro::waitFor(SpUtil::getInstance()), nullptr);
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        // Records each address instead of starting a browser, and returns true so that the caller
        // sees a successful opening.
        SystemOpen::setUrlOpenerForTesting([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        // Each VideoPlayer built during the test gets its own RecordingPlayer, but they all write
        // to the fixture's one log.
        setTutorialPlayerFactory([this] { return std::make_unique<RecordingPlayer>(log); });
        window = std::make_unique<QWidget>();
        window->resize(1500, 900);
        new QVBoxLayout(window.get());
        dialogs = DialogHost::install(window.get());
    }

    void TearDown() override
    {
        // The window goes first and the events are drained, so dialogs and players end while the
        // hooks are still set. The hooks capture this fixture and must be cleared before it dies.
        window.reset();
        drainEvents();
        setTutorialPlayerFactory({});
        SystemOpen::setUrlOpenerForTesting({});
        // The locale is global, so a test that switched to Chinese would otherwise pass it on to
        // the next one.
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        SpUtil::unloadForTesting();
    }

    QTemporaryDir folder;
    std::shared_ptr<RecordingPlayer::Log> log = std::make_shared<RecordingPlayer::Log>();
    std::unique_ptr<QWidget> window;
    DialogHost* dialogs = nullptr;
    std::vector<QUrl> opened;
};

TEST_F(BrowserExtensionTest, TheTutorialOwnsItsPlayerOpensItPausedAndReleasesItOnClose)
{
    // The registry is global and may already hold entries of other tests, so its size is compared
    // with this starting value and not with zero.
    const std::size_t registered = ControllerRegistry::global().size();
    M3u8InstallCrxHelpWidget::show(dialogs);
    auto* help = qobject_cast<M3u8InstallCrxHelpWidget*>(dialogs->content(M3u8InstallCrxHelpWidget::tag));
    ASSERT_NE(help, nullptr);
    // The whole list is compared: one opening without play, then one pause, and no other call.
    EXPECT_EQ(log->calls, (std::vector<std::string> {"open-paused", "pause"}));
    EXPECT_EQ(log->opened, QUrl(ExtensionAddresses::defaultTutorialEn));
    // The registry's players are not touched: the tutorial puts nothing there.
    EXPECT_EQ(ControllerRegistry::global().size(), registered);

    help->findChild<QAbstractButton*>(QStringLiteral("installCrxClose"))->click();
    // Lets deletions that were put off to the event loop run before the release is checked.
    drainEvents();
    EXPECT_FALSE(dialogs->isOpen(M3u8InstallCrxHelpWidget::tag));
    EXPECT_TRUE(log->released);
    EXPECT_EQ(ControllerRegistry::global().size(), registered);
}

TEST_F(BrowserExtensionTest, ChineseGetsTheChineseTutorialAndASettingReplacesIt)
{
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::zhCn);
    {
        // Building the player is enough to open the address, so the locale must be set before this
        // line. The block ends its life before the setting changes.
        VideoPlayer player;
        EXPECT_EQ(log->opened, QUrl(ExtensionAddresses::defaultTutorialZh));
    }
    // The address is read while a player is built, so a new player is needed to see this value.
    SpUtil::putString(ExtensionAddresses::tutorialZhKey, QStringLiteral("https://videos.example.org/tutorial.mp4"));
    {
        VideoPlayer player;
        EXPECT_EQ(log->opened, QUrl(QStringLiteral("https://videos.example.org/tutorial.mp4")));
    }
}

TEST_F(BrowserExtensionTest, OnlyHttpsOrLoopbackAddressesAreUsed)
{
    EXPECT_TRUE(ExtensionAddresses::isUsable(QUrl(QStringLiteral("https://store.example.org/x"))));
    EXPECT_TRUE(ExtensionAddresses::isUsable(QUrl(QStringLiteral("http://127.0.0.1:9000/x.mp4"))));
    EXPECT_FALSE(ExtensionAddresses::isUsable(QUrl(QStringLiteral("http://store.example.org/x"))));
    EXPECT_FALSE(ExtensionAddresses::isUsable(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(ExtensionAddresses::isUsable(QUrl(QStringLiteral("https://user:pw@store.example.org/x"))));

    // An unusable setting makes the first button open nothing; it does not fall back to the
    // default. The second button has no setting here and so opens its default address.
    SpUtil::putString(ExtensionAddresses::chromeStoreKey, QStringLiteral("http://store.example.org/x"));
    BrowserExtensionPage page(RouteContext {}, nullptr, nullptr);
    page.resize(1400, 800);
    page.show();
    qobject_cast<QAbstractButton*>(page.cardButton(0))->click();
    EXPECT_TRUE(opened.empty());
    qobject_cast<QAbstractButton*>(page.cardButton(1))->click();
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), QUrl(ExtensionAddresses::defaultEdgeStore));
}

TEST_F(BrowserExtensionTest, TheFullScreenButtonTogglesAndOpensTheVideoInTheBrowser)
{
    VideoPlayer player;
    EXPECT_EQ(player.findChild<QLabel*>() != nullptr, true);
    player.fullScreenButton()->click();
    EXPECT_EQ(log->calls.back(), "playOrPause");
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), QUrl(ExtensionAddresses::defaultTutorialEn));
    // 65,000 ms is 65 s, or 1 min 5 s. 3,725,000 ms is 3,725 s, or 1 h 2 min 5 s, where the hour
    // is added without a leading zero.
    EXPECT_EQ(VideoPlayer::clockText(65'000), QStringLiteral("01:05"));
    EXPECT_EQ(VideoPlayer::clockText(3'725'000), QStringLiteral("1:02:05"));
}

TEST_F(BrowserExtensionTest, TheOfflineInstallationButtonOpensTheHelpAndItsCrossClosesOnlyIt)
{
    // A second dialog under the help shows that the cross closes by tag and does not empty the
    // whole overlay.
    dialogs->show(QStringLiteral("below"), [] { return new QWidget; });
    BrowserExtensionPage page(RouteContext {{nullptr, dialogs, nullptr}}, nullptr, nullptr);
    page.show();
    qobject_cast<QAbstractButton*>(page.cardButton(2))->click();
    ASSERT_TRUE(dialogs->isOpen(M3u8InstallCrxHelpWidget::tag));
    auto* help = qobject_cast<M3u8InstallCrxHelpWidget*>(dialogs->content(M3u8InstallCrxHelpWidget::tag));
    help->findChild<QAbstractButton*>(QStringLiteral("downloadExtension"))->click();
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), QUrl(ExtensionAddresses::defaultCrxFile));
    help->findChild<QAbstractButton*>(QStringLiteral("installCrxClose"))->click();
    EXPECT_FALSE(dialogs->isOpen(M3u8InstallCrxHelpWidget::tag));
    EXPECT_TRUE(dialogs->isOpen(QStringLiteral("below")));
}

TEST(AddressOnlyPlayer, ShowsTheAddressAndNeverPlays)
{
    AddressOnlyPlayer player;
    // Play is asked for twice, here with true and then by playOrPause, and neither may make the
    // player report that it is playing.
    player.open(QUrl(QStringLiteral("https://videos.example.org/t.mp4")), true);
    player.playOrPause();
    EXPECT_FALSE(player.isPlaying());
    // The static_cast holds only as long as this player's surface is a QLabel; another widget type
    // would make it undefined behaviour.
    EXPECT_EQ(static_cast<QLabel*>(player.surface())->text(), QStringLiteral("https://videos.example.org/t.mp4"));
    player.release();
    EXPECT_TRUE(player.isReleased());
}

} // namespace
