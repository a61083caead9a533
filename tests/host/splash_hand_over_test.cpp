/*
 * Follows the start-up from the splash to the main window and checks the order of its steps. The
 * main window is prepared under the splash, a hide request starts the transition, and only after
 * the window has drawn its first frame does the splash go, by a fade where opacity is honoured and
 * at once where it is not. The flag given to HostWindow chooses between these two ways. Most steps
 * are posted to the event loop, so the state right after a call differs from the state after a
 * drain, and the tests check both sides of that line.
 */
#include "host/channel/binary_messenger.h"
#include "host/channel/method_channel.h"
#include "host/host_window.h"
#include "host/platform/service_registry.h"
#include "host/splash_channel.h"
#include "host/splash_window.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QWindow>
#include <QScreen>
#include <QParallelAnimationGroup>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Ten rounds without waiting: enough for posted steps to follow one another, too short for a fade
// to be relied on to end.
void drain()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
    }
}

// Joins two messengers as the host's and the application's ends, so a call made on the app side
// reaches the splash channel on the host side. The window is declared first and therefore
// destroyed last, after the messengers whose channel was given its address.
struct SplashFixture : ::testing::Test {
    HostWindow window {true};
    BinaryMessenger host;
    BinaryMessenger app;

    SplashFixture()
    {
        host.connectPeer(app.endpoint());
        app.connectPeer(host.endpoint());
        window.showSplashScreen();
        SplashChannel::install(host, &window);
    }

    // Plays the application: calls the method from its end and runs events until the answer is in.
    // The result stays empty if none came, which is different from an answer that reports an
    // error.
    std::optional<MethodResult> call(const QString& method)
    {
        std::optional<MethodResult> answer;
        MethodChannel(app, SplashChannel::name).invokeMethod(method, {}, [&answer](const MethodResult& r) { answer = r; });
        drain();
        return answer;
    }
};

TEST_F(SplashFixture, TheSplashIsABorderless1080x720WindowAboveTheInvisibleMainWindow)
{
    ASSERT_NE(window.splash(), nullptr);
    EXPECT_EQ(window.splash()->size(), QSize(1080, 720));
    EXPECT_TRUE(window.splash()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.splash()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window.splash()->image().isNull());
    // The main window is kept invisible by opacity, not by being hidden, so that it can be mapped
    // and drawn under the splash.
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0.0);
}

// The application must not be kept waiting for the animation: when the answer is there, the fade
// is still running and the splash still exists.
TEST_F(SplashFixture, HideSplashIsAnsweredBeforeTheFadeEnds)
{
    const auto answer = call(SplashChannel::hideSplash);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isSuccess());
    ASSERT_NE(window.transition(), nullptr);
    EXPECT_EQ(window.transition()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(window.transition()->duration(), HostWindow::fadeMs);
    EXPECT_NE(window.splash(), nullptr);

    // The fade's end: the splash is gone and the main window is shown, opaque, handed over.
    window.transition()->setCurrentTime(HostWindow::fadeMs);
    drain();
    EXPECT_EQ(window.splash(), nullptr);
    EXPECT_TRUE(window.isHandedOver());
    EXPECT_TRUE(window.isVisible());
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);

    // After the hand-over it changes nothing and is still answered.
    const auto again = call(SplashChannel::hideSplash);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isSuccess());
}

// Fading earlier would uncover a window without content. The test therefore looks at the state
// before the event loop has run and again once the window counts as drawn.
TEST_F(SplashFixture, TheFadeStartsOnlyOnceTheMainWindowHasBeenDrawnUnderTheSplash)
{
    window.transitionToMainWindow();
    // Mapped, invisible and under the splash, but nothing fades before its first frame.
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isDrawn());
    EXPECT_EQ(window.transition(), nullptr);
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 0.0);
    EXPECT_NE(window.splash(), nullptr);

    // Half the fallback's time is allowed, so a window that is only declared drawn when the
    // fallback fires comes too late and fails.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.isDrawn(); }, HostWindow::firstFrameWaitMs / 2))
        << "drawn by its first exposure, not by the fallback";
    ASSERT_NE(window.transition(), nullptr);
    EXPECT_EQ(window.transition()->state(), QAbstractAnimation::Running);
    EXPECT_NE(window.splash(), nullptr);

    // A second request while the fade runs starts nothing new.
    QParallelAnimationGroup* fade = window.transition();
    // The same pointer afterwards means that the running fade was neither restarted nor replaced.
    window.transitionToMainWindow();
    EXPECT_EQ(window.transition(), fade);
}

TEST_F(SplashFixture, AnyOtherMethodIsNotImplementedAndChangesNothing)
{
    const auto answer = call(QStringLiteral("showSplash"));
    ASSERT_TRUE(answer);
    // The caller gets a reply for an unknown name too, of a kind of its own, and neither the
    // splash nor the transition is touched.
    EXPECT_EQ(answer->kind(), MethodResult::Kind::notImplemented);
    EXPECT_NE(window.splash(), nullptr);
    EXPECT_EQ(window.transition(), nullptr);
}

// Without opacity a mapped window would be seen at once, so it stays hidden until the transition,
// and even an explicit show request has to wait.
TEST(SplashWithoutOpacityTest, TheWindowWaitsHiddenAndAppearsAtTheHandOver)
{
    HostWindow window(false);
    window.showSplashScreen();
    window.showRequested();
    EXPECT_FALSE(window.isVisible()) << "shown only when the splash goes";
    window.transitionToMainWindow();
    // The splash stays until the window under it has been drawn.
    EXPECT_NE(window.splash(), nullptr);
    EXPECT_FALSE(window.isHandedOver());
    // There is no fade to wait for here: a few rounds of events bring the first frame, remove the
    // splash and complete the hand-over.
    drain();
    EXPECT_TRUE(window.isDrawn());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.splash(), nullptr);
    EXPECT_TRUE(window.isHandedOver());
}

// Where opacity is honoured and where it is not.
class PreparedWindowTest : public ::testing::TestWithParam<bool> {};

// Building the native window and its buffer takes time, so it happens while the splash still
// covers it. The test follows this from the first child placed in the view to the pixels of the
// first frame.
TEST_P(PreparedWindowTest, TheRootPlacedInTheViewPreparesTheHiddenWindowAndTheHandOverDrawsItWhole)
{
    HostWindow window(GetParam());
    window.showSplashScreen();
    // Any child added to the view is announced to it, but only a widget may set off the
    // preparation. The view owns this object and deletes it.
    new QObject(window.view()); // not a widget: no root yet
    drain();
    EXPECT_EQ(window.windowHandle(), nullptr);
    auto* root = new QWidget(window.view());
    // A child widget does not fill its background by default; without this the colour set below
    // would not appear in the frame.
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    root->setPalette(palette);
    // The view hears of a child from within the child's constructor, before its palette is set.
    // Preparing has to wait for the event loop, or it would work with a half-built root.
    EXPECT_EQ(window.windowHandle(), nullptr) << "nothing is made while the root is being placed";
    drain();
    // Made, not shown: the native window and its first frame's buffer exist under the splash.
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.windowHandle()->isVisible());
    ASSERT_NE(window.backingStore(), nullptr);
    // The buffer already has the size of the whole window, so the first frame does not have to
    // wait for one.
    EXPECT_EQ(window.backingStore()->size(), window.size());
    EXPECT_NE(window.splash(), nullptr);
    EXPECT_FALSE(window.isDrawn());

    window.transitionToMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isDrawn(); }, HostWindow::firstFrameWaitMs / 2))
        << "drawn by its first exposure, not by the fallback";
    EXPECT_TRUE(window.isVisible());
    // The first frame holds the root, not what the buffer was prepared with.
    const QImage frame = window.screen()->grabWindow(window.winId()).toImage();
    // The root's centre is in logical units and the grabbed image in device pixels: at a ratio of
    // 2, the point (100, 50) is read at (200, 100).
    const QPoint inRoot = root->mapTo(&window, root->rect().center()) * frame.devicePixelRatio();
    ASSERT_TRUE(frame.rect().contains(inRoot));
    EXPECT_EQ(frame.pixelColor(inRoot), QColor(0x12, 0x34, 0x56));
}

INSTANTIATE_TEST_SUITE_P(HostWindow, PreparedWindowTest, ::testing::Values(true, false));

// A request during the splash must not bring the window out early; the same request after the
// hand-over restores it from its minimized state.
TEST(WindowRequestTest, ALaterStartRestoresAndRaisesTheWindowOnlyAfterTheHandOver)
{
    HostWindow window(false);
    window.showSplashScreen();
    window.bringToFrontOnRequest();
    EXPECT_FALSE(window.isVisible()) << "the hand-over shows it";
    window.transitionToMainWindow();
    drain();
    ASSERT_TRUE(window.isHandedOver());
    window.showMinimized();
    drain();
    window.bringToFrontOnRequest();
    drain();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
}

// The lists are compared element by element, so a service that moves fails the test just like one
// that is missing.
TEST(PlatformServicesTest, TwentyFiveServicesInTheirFixedOrder)
{
    const QStringList expected {QStringLiteral("updater"), QStringLiteral("connectivity"), QStringLiteral("drop_target"),
        QStringLiteral("file_chooser"), QStringLiteral("raw_decoder"), QStringLiteral("secure_store"), QStringLiteral("hot_keys"),
        QStringLiteral("mpv_libraries"), QStringLiteral("mpv_video"), QStringLiteral("object_store_library"),
        QStringLiteral("document_opener"), QStringLiteral("package_info"), QStringLiteral("standard_folders"),
        QStringLiteral("photo_library"), QStringLiteral("url_scheme"), QStringLiteral("screen_brightness"),
        QStringLiteral("screen_info"), QStringLiteral("crash_reporter"), QStringLiteral("share_sheet"),
        QStringLiteral("settings_store"), QStringLiteral("sqlite_library"), QStringLiteral("url_opener"),
        QStringLiteral("system_video_player"), QStringLiteral("wake_lock"), QStringLiteral("window_control")};
    HostWindow window(true);
    BinaryMessenger messenger;
    // No instance is given here, and the full list is still expected, url_scheme included.
    ServiceRegistrar registrar {messenger, window, nullptr};
    EXPECT_EQ(registerPlatformServices(registrar), expected);
}

} // namespace
