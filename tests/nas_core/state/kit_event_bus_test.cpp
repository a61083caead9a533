// The kit's asynchronous event bus: delivery after the poster's current task, by type, while
// the subscriber's context lives.
#include "nas_core/state/kit_event_bus.h"

#include "tests/support/event_drain.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Carries a number so that a test can check the order of delivery as well as the count.
class NumberEvent final : public NasEvent {
public:
    explicit NumberEvent(int number) : value(number) {}
    int value;
};

class OtherEvent final : public NasEvent {};

TEST(KitEventBusTest, DeliversLaterByTypeWhileTheContextLives)
{
    std::vector<int> numbers;
    int others = 0;
    // Owned by a pointer so that the subscription's context can be ended in the middle of the
    // test.
    auto context = std::make_unique<QObject>();
    KitEventBus::on<NumberEvent>(context.get(), [&numbers](const NumberEvent& event) { numbers.push_back(event.value); });
    KitEventBus::on<OtherEvent>(context.get(), [&others](const OtherEvent&) { ++others; });

    KitEventBus::fire(NumberEvent(1));
    KitEventBus::fire(NumberEvent(2));
    EXPECT_TRUE(numbers.empty()) << "nothing during the poster's own task";
    drainEvents();
    EXPECT_EQ(numbers, (std::vector<int> {1, 2}));
    EXPECT_EQ(others, 0);

    // Fired while the subscriber still lives, but the context is gone before the queue is drained.
    // Delivery therefore depends on the context at delivery time, not at the time of firing, and 3
    // never joins {1, 2}.
    KitEventBus::fire(NumberEvent(3));
    context.reset();
    drainEvents();
    EXPECT_EQ(numbers, (std::vector<int> {1, 2})) << "a subscriber that is gone hears nothing";
}

} // namespace
