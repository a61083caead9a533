#include "nas_sdk/gui/app_lifecycle_source.h"

#include "nas_sdk/server/server_manager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <vector>

namespace {

// A server manager that only counts the probe sets asked of it.
class CountingServerManager final : public ServerManager {
public:
    int starts = 0;

    QCoro::Task<QUrl> directUri() override { co_return QUrl(); }
    QCoro::Task<> start() override
    {
        ++starts;
        co_return;
    }
    QCoro::Task<std::optional<QUrl>> currentAddress() override { co_return std::nullopt; }
    QCoro::Task<> reprobe() override { co_return; }
};

// The offscreen platform activates a window when it is shown, which makes the application
// active; it has no way back to inactive, so the later states are announced as the platform
// would announce them.
TEST(AppLifecycleSourceTest, FollowsTheApplicationsState)
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    AppLifecycleSource source(*application);
    CountingServerManager manager;
    source.follow(manager);
    std::vector<AppLifecycleState> notices;
    QObject::connect(&source, &AppLifecycleSource::lifecycleChanged, &source,
        [&notices](AppLifecycleState state) { notices.push_back(state); });

    QWindow window;
    window.resize(40, 30);
    window.show();
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_EQ(notices, std::vector<AppLifecycleState> {}) << "the start of the run is no return to it";

    emit application->applicationStateChanged(Qt::ApplicationHidden);
    emit application->applicationStateChanged(Qt::ApplicationInactive);
    emit application->applicationStateChanged(Qt::ApplicationActive);

    EXPECT_EQ(notices, (std::vector<AppLifecycleState> {AppLifecycleState::paused, AppLifecycleState::inactive,
                           AppLifecycleState::resumed}));
    EXPECT_EQ(manager.starts, 1) << "a resumed application starts one probe set";
}

} // namespace
