/*
 * Exercises event delivery by type, the lifetime of subscriptions and the separation between
 * workers. Handlers write to captured locals, and fire() has run them by the time it returns, so
 * the tests check results without turning an event loop. A subscription lives as long as its
 * handle or the object it is bound to, which is why even unused handles are kept in named
 * variables.
 */
#include "nas_sdk/event_bus/nas_event_bus.h"

#include "nas_sdk/util/worker_context.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

struct FileEvent : NasEvent {};
struct FileDeletedEvent final : FileEvent {};
struct ShareEvent final : NasEvent {};

// Two unrelated event types of the same name, as the push channel and the user repository have.
namespace push {
struct UsbChangedEvent final : NasEvent {
    QString data;
};
} // namespace push
namespace portal {
struct UsbChangedEvent final : NasEvent {};
} // namespace portal

TEST(NasEventBusTest, SubscribersReceiveTheirTypeWithSubtypesAndCatchAllsEverything)
{
    // All four handlers append to this one list, so each expected row checks the order of delivery
    // as well as who was called. The order is that of subscribing: a FileDeletedEvent gives
    // "file", "deleted", "all".
    QStringList received;
    const auto files = NasEventBus::on<FileEvent>([&](const FileEvent&) { received << QStringLiteral("file"); });
    const auto deletions = NasEventBus::on<FileDeletedEvent>([&](const FileDeletedEvent&) { received << QStringLiteral("deleted"); });
    const auto usb = NasEventBus::on<push::UsbChangedEvent>([&](const push::UsbChangedEvent& event) {
        received << QStringLiteral("usb ") + event.data;
    });
    // Without a type argument the handler takes the base NasEvent and so sees every row below.
    const auto everything = NasEventBus::on([&](const NasEvent&) { received << QStringLiteral("all"); });

    struct Case {
        const char* name;
        std::function<void()> fire;
        QStringList expected;
    };
    const Case cases[] = {
        {"subtype", [] { NasEventBus::fire(FileDeletedEvent()); }, {"file", "deleted", "all"}},
        {"base type", [] { NasEventBus::fire(FileEvent()); }, {"file", "all"}},
        {"unrelated type", [] { NasEventBus::fire(ShareEvent()); }, {"all"}},
        {"push usb", [] {
             push::UsbChangedEvent event;
             event.data = QStringLiteral("remove_/dev/sdb1");
             NasEventBus::fire(event);
         },
            {"usb remove_/dev/sdb1", "all"}},
        {"same name, other type", [] { NasEventBus::fire(portal::UsbChangedEvent()); }, {"all"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        received.clear();
        row.fire();
        EXPECT_EQ(received, row.expected);
    }
}

TEST(NasEventBusTest, ASubscriberAddedDuringADeliveryMissesThatEvent)
{
    int lateCalls = 0;
    // Declared outside the handler so that the new subscription outlives the delivery that made
    // it. The check for an empty value keeps the second event from subscribing again.
    std::optional<NasEventSubscription> late;
    const auto early = NasEventBus::on<ShareEvent>([&](const ShareEvent&) {
        if (!late) {
            late = NasEventBus::on<ShareEvent>([&](const ShareEvent&) { ++lateCalls; });
        }
    });

    NasEventBus::fire(ShareEvent());
    EXPECT_EQ(lateCalls, 0);
    NasEventBus::fire(ShareEvent());
    // The first event finds only the early handler and adds the late one; the second reaches both,
    // hence one late call.
    EXPECT_EQ(lateCalls, 1);
}

TEST(NasEventBusTest, CancellingDuringADeliveryIsSafeAndImmediate)
{
    QStringList received;
    // Must exist before the first handler is made, as that handler captures it by reference. It
    // stays empty until the assignment below, which comes before any event is fired.
    NasEventSubscription second;
    NasEventSubscription first = NasEventBus::on<ShareEvent>([&](const ShareEvent&) {
        received << QStringLiteral("first");
        second.cancel();
        first.cancel(); // its own subscription, while its handler runs
    });
    second = NasEventBus::on<ShareEvent>([&](const ShareEvent&) { received << QStringLiteral("second"); });

    NasEventBus::fire(ShareEvent());
    NasEventBus::fire(ShareEvent());

    // The second handler was subscribed when the delivery began, yet its cancellation takes effect
    // within that same delivery. The second event finds neither handler, so the list keeps its
    // single entry.
    EXPECT_EQ(received, QStringList {QStringLiteral("first")});
    EXPECT_FALSE(first.isActive());
    EXPECT_FALSE(second.isActive());
}

TEST(NasEventBusTest, ASubscriptionEndsWithItsHandleOrItsOwner)
{
    int handleCalls = 0;
    int ownerCalls = 0;
    auto owner = std::make_unique<QObject>();
    {
        const auto scoped = NasEventBus::on<ShareEvent>([&](const ShareEvent&) { ++handleCalls; });
        // The handle returned here is a temporary; binding it to the owner keeps the subscription
        // alive past this statement.
        NasEventBus::on<ShareEvent>([&](const ShareEvent&) { ++ownerCalls; }).bindTo(*owner);
        NasEventBus::fire(ShareEvent());
    }
    NasEventBus::fire(ShareEvent());
    owner.reset();
    NasEventBus::fire(ShareEvent());

    // The scoped handler hears only the event inside the block. The bound one also hears the event
    // after it, and misses the third because the owner is gone by then.
    EXPECT_EQ(handleCalls, 1);
    EXPECT_EQ(ownerCalls, 2);
}

TEST(NasEventBusTest, AFailingSubscriberDoesNotStopTheDelivery)
{
    int laterCalls = 0;
    // Subscribed ahead of the counting handler, so the exception is thrown before that one has had
    // its turn.
    const auto failing = NasEventBus::on<ShareEvent>([](const ShareEvent&) { throw std::runtime_error("broken screen"); });
    const auto later = NasEventBus::on<ShareEvent>([&](const ShareEvent&) { ++laterCalls; });

    EXPECT_NO_THROW(NasEventBus::fire(ShareEvent()));
    EXPECT_EQ(laterCalls, 1);
}

TEST(NasEventBusTest, EventsNeverLeaveTheirWorker)
{
    int uiCalls = 0;
    const auto ui = NasEventBus::on([&](const NasEvent&) { ++uiCalls; });
    int backgroundCalls = 0;
    std::thread background([&] {
        // Gives the thread a worker of its own. It is declared before the subscription, so it is
        // destroyed after it.
        const WorkerContext worker(QStringLiteral("background"), false);
        const auto local = NasEventBus::on([&](const NasEvent&) { ++backgroundCalls; });
        NasEventBus::fire(ShareEvent());
    });
    // The counters are plain ints, so they may be read here only once the thread has ended.
    background.join();

    EXPECT_EQ(backgroundCalls, 1);
    EXPECT_EQ(uiCalls, 0);

    // Shows that the subscription on this worker was live all along, and that the zero above came
    // from the separation.
    NasEventBus::fire(ShareEvent());
    EXPECT_EQ(uiCalls, 1);
}

} // namespace
