#include "nas_sdk/notification/notification_state.h"

#include "nas_sdk/notification/app_locale_change_event.h"
#include "nas_sdk/notification/nas_event_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ShareEvent final : NasEvent {};

TEST(NotificationStateTest, RebuildsOnEveryLocaleChangeWhileActive)
{
    int rebuilds = 0;
    int shareEvents = 0;
    NotificationState state([&] { ++rebuilds; });

    NasEventBus::fire(AppLocaleChangeEvent());
    state.initState();
    state.addSubscription(NasEventBus::on<ShareEvent>([&](const ShareEvent&) { ++shareEvents; }));
    NasEventBus::fire(AppLocaleChangeEvent());
    NasEventBus::fire(ShareEvent());
    NasEventBus::fire(AppLocaleChangeEvent());
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(shareEvents, 1);

    state.deactivate();
    NasEventBus::fire(AppLocaleChangeEvent());
    NasEventBus::fire(ShareEvent());

    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(shareEvents, 1);
}

TEST(NotificationStateTest, HandsConnectivityChangesToThePageOrRebuildsIt)
{
    int rebuilds = 0;
    std::vector<NetworkConnectivity> seen;
    NotificationState handled([&] { ++rebuilds; }, [&](const NetworkChangeEvent& change) { seen.push_back(change.connectivity); });
    NotificationState rebuilt([&] { ++rebuilds; });
    handled.initState();
    rebuilt.initState();

    NasEventBus::fire(NetworkChangeEvent(NetworkConnectivity::none));
    EXPECT_EQ(seen, std::vector<NetworkConnectivity> {NetworkConnectivity::none});
    EXPECT_EQ(rebuilds, 1) << "only the page without a handler rebuilds";

    handled.deactivate();
    rebuilt.deactivate();
    NasEventBus::fire(NetworkChangeEvent(NetworkConnectivity::wifi));
    EXPECT_EQ(seen.size(), 1U);
    EXPECT_EQ(rebuilds, 1);
}

} // namespace
