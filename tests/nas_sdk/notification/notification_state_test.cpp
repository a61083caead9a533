/*
 * Checks how a NotificationState carries events from the application-wide bus to the page that
 * owns it. Locale changes reach the page as Qt language change events, connectivity changes come
 * out as a signal, and further subscriptions can be handed over to share the same lifetime. All of
 * them end with cancel() or when the page is destroyed. The bus is shared by the whole process, so
 * each test counts only what its own page and handlers receive.
 */
#include "nas_sdk/notification/notification_state.h"

#include "nas_sdk/event_bus/app_locale_change_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/notification/network_change_event.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>

#include <memory>
#include <vector>

namespace {

// An event that only these tests know, standing for a subscription a page adds by itself.
struct ShareEvent final : NasEvent {};

// A page that counts the language changes it receives, as a widget's changeEvent() would.
class Page : public QObject {
public:
    int languageChanges = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++languageChanges;
        }
        // The event still goes to the base class, so counting does not change how the object
        // handles it.
        return QObject::event(event);
    }
};

TEST(NotificationStateTest, LocaleChangesReachThePageAsLanguageChangeEventsWhileActive)
{
    Page page;
    int shareEvents = 0;
    // Fired before the state exists, so it must not be counted: of the three locale changes up to
    // the first check only two reach the page.
    NasEventBus::fire(AppLocaleChangeEvent());
    auto* state = new NotificationState(page);
    EXPECT_EQ(state->parent(), &page) << "the page owns it";
    state->addSubscription(NasEventBus::on<ShareEvent>([&](const ShareEvent&) { ++shareEvents; }));

    NasEventBus::fire(AppLocaleChangeEvent());
    NasEventBus::fire(ShareEvent());
    NasEventBus::fire(AppLocaleChangeEvent());
    EXPECT_EQ(page.languageChanges, 2);
    EXPECT_EQ(shareEvents, 1);

    // The page is still alive here, so the unchanged counts below come from cancel() alone.
    state->cancel();
    EXPECT_FALSE(state->isActive());
    NasEventBus::fire(AppLocaleChangeEvent());
    NasEventBus::fire(ShareEvent());
    EXPECT_EQ(page.languageChanges, 2);
    EXPECT_EQ(shareEvents, 1);
}

TEST(NotificationStateTest, ConnectivityChangesAreSignalledToThePage)
{
    Page page;
    // Has no matching delete because the page is its parent and destroys it at the end of the
    // test.
    const auto* state = new NotificationState(page);
    std::vector<NetworkConnectivity> seen;
    QObject::connect(state, &NotificationState::networkChanged, &page,
        [&seen](NetworkConnectivity connectivity) { seen.push_back(connectivity); });

    NasEventBus::fire(NetworkChangeEvent(NetworkConnectivity::none));
    NasEventBus::fire(NetworkChangeEvent(NetworkConnectivity::wifi));

    EXPECT_EQ(seen, (std::vector<NetworkConnectivity> {NetworkConnectivity::none, NetworkConnectivity::wifi}));
    EXPECT_EQ(page.languageChanges, 0) << "a connectivity change is no language change";
}

TEST(NotificationStateTest, SubscriptionsEndWithThePage)
{
    int shareEvents = 0;
    auto page = std::make_unique<Page>();
    auto* state = new NotificationState(*page);
    state->addSubscription(NasEventBus::on<ShareEvent>([&](const ShareEvent&) { ++shareEvents; }));
    NasEventBus::fire(ShareEvent());
    ASSERT_EQ(shareEvents, 1);

    // Destroying the page also deletes the state, its child, and with it both its own
    // subscriptions and the added one.
    page.reset();

    // Nothing is left to call into the destroyed page.
    NasEventBus::fire(AppLocaleChangeEvent());
    NasEventBus::fire(NetworkChangeEvent(NetworkConnectivity::mobile));
    NasEventBus::fire(ShareEvent());
    EXPECT_EQ(shareEvents, 1);
}

} // namespace
