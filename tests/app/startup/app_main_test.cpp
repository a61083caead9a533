#include "app/startup/app_channels.h"
#include "app/startup/app_main.h"
#include "host/channel/binary_messenger.h"
#include "host/channel/method_channel.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/manual_clock.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Work handled in one round may queue more for the next, so a single processEvents would stop
// partway through startup. Draining does not move the manual clock, so the hand-over stays
// pending.
void drain()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
}

// A host that answers every call of its channels with success and records them in order.
struct RecordingHost {
    BinaryMessenger messenger;
    // Shared because the channel handlers and the hooks made in options() each keep their own copy
    // of the pointer and write to the same list.
    std::shared_ptr<QStringList> events = std::make_shared<QStringList>();

    RecordingHost()
    {
        // Both directions are connected: one carries the application's calls to this host, the
        // other the answers back.
        messenger.connectPeer(AppChannels::messenger().endpoint());
        AppChannels::messenger().connectPeer(messenger.endpoint());
        for (const char* channel : {"url_scheme", "window_control", "wake_lock", "splash"}) {
            const QString name = QString::fromLatin1(channel);
            // The call is logged before it is answered, so the list keeps the order of the calls
            // even if an answer sets off the next one.
            MethodChannel(messenger, name).setMethodCallHandler([events = events, name](const MethodCall& call, const MethodChannel::ResultSink& result) {
                *events << name + QLatin1Char('.') + call.method;
                result(MethodResult::success());
            });
        }
    }
};

// A root view that counts how often it is drawn.
class CountingRoot : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

struct AppMainTest : ::testing::Test {
    ManualClock clock;
    RecordingHost host;
    QWidget view;

    AppMainTest() { WorkerContext::current().setClock(&clock); }
    // Runs before the members are destroyed, so the worker context lets go of the clock while it
    // still exists.
    ~AppMainTest() override { WorkerContext::current().setClock(nullptr); }

    // Builds a startup with one step, whose outcome the test chooses: std::nullopt is success, a
    // text is the error to show.
    AppMain::Options options(StepOutcome globalOutcome)
    {
        AppMain::Options options;
        auto events = host.events;
        options.steps = {{QStringLiteral("global"), true, [events, globalOutcome]() -> QCoro::Task<StepOutcome> {
            *events << QStringLiteral("Global.init");
            co_return globalOutcome;
        }}};
        options.scheduleUpdate = [events] { *events << QStringLiteral("update scheduled"); };
        options.startCrashReporter = [events]() -> QCoro::Task<StepOutcome> {
            *events << QStringLiteral("crash reporter");
            co_return std::nullopt;
        };
        options.rootView = [events](QWidget* into) {
            *events << QStringLiteral("root view");
            auto* root = new QWidget(into);
            // The name lets a test find the root among the view's children without holding a
            // pointer to it.
            root->setObjectName(QStringLiteral("appRoot"));
            return root;
        };
        return options;
    }
};

TEST_F(AppMainTest, StepsRunInOrderAndTheSplashGoes100msAfterTheRootView)
{
    AppMain::main(&view, options(std::nullopt));
    drain();
    const QStringList beforeHandOver {QStringLiteral("url_scheme.register"), QStringLiteral("update scheduled"),
        QStringLiteral("crash reporter"), QStringLiteral("window_control.ensureInitialized"),
        QStringLiteral("window_control.waitUntilReadyToShow"), QStringLiteral("window_control.show"),
        QStringLiteral("window_control.focus"), QStringLiteral("Global.init"), QStringLiteral("root view")};
    EXPECT_EQ(*host.events, beforeHandOver);
    // Checks both sides of the limit: at 99 ms the list still has its nine entries, and one more
    // millisecond adds the tenth, the hidden splash.
    clock.advance(std::chrono::milliseconds(99));
    drain();
    EXPECT_EQ(host.events->size(), beforeHandOver.size());
    clock.advance(std::chrono::milliseconds(1));
    drain();
    ASSERT_EQ(host.events->size(), beforeHandOver.size() + 1);
    EXPECT_EQ(host.events->last(), QStringLiteral("splash.hideSplash"));
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("appRoot")), nullptr);
}

TEST_F(AppMainTest, AFailedStepHidesTheSplashAndShowsTheErrorWithAWayToQuit)
{
    AppMain::main(&view, options(QStringLiteral("objectStore: cannot open")));
    drain();
    // The splash goes after the same delay when a step fails; the notice takes the place of the
    // root view, which is never built.
    clock.advance(AppMain::handOverDelay);
    drain();
    EXPECT_EQ(host.events->last(), QStringLiteral("splash.hideSplash"));
    EXPECT_FALSE(host.events->contains(QStringLiteral("root view")));
    const auto notices = view.findChildren<NoticeOverlay*>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first()->notice().offerQuit);
    EXPECT_TRUE(notices.first()->notice().text.contains(QStringLiteral("objectStore: cannot open")));
    EXPECT_NE(notices.first()->findChild<QWidget*>(QStringLiteral("startupNoticeQuit")), nullptr);
}

TEST_F(AppMainTest, TheRootViewIsDrawnOnceOffScreenWhileTheHandOverWaits)
{
    AppMain::Options start = options(std::nullopt);
    CountingRoot* root = nullptr;
    // Replaces the recording root view, so "root view" is not in the events here. root is filled
    // in while startup runs, which is why it is checked only after draining.
    start.rootView = [&root](QWidget* into) {
        root = new CountingRoot(into);
        return root;
    };
    AppMain::main(&view, std::move(start));
    drain();
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(view.isVisible());
    // The view is never shown, so no paint event comes from the window system. The single one
    // counted is startup drawing the root itself, before the splash goes.
    EXPECT_EQ(root->paints, 1);
    EXPECT_FALSE(host.events->contains(QStringLiteral("splash.hideSplash")));
    clock.advance(AppMain::handOverDelay);
    drain();
    EXPECT_EQ(host.events->last(), QStringLiteral("splash.hideSplash"));
}

} // namespace
