/*
 * Exercises message ports between threads and the registry that finds them by name. A SendPort is
 * a small handle that may be copied to another thread and may outlive its ReceivePort; the handler
 * runs on the thread that owns the receiving end, once that thread's event loop turns. After the
 * receiver closes, or its worker ends, sending returns false.
 */
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/worker/port.h"
#include "nas_sdk/worker/port_registry.h"
#include "nas_sdk/worker/worker_thread.h"

#include "tests/support/worker_test_helpers.h"

#include <QString>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

TEST(PortTest, SendDeliversCopiesInOrderOnTheOwnersThread)
{
    std::vector<std::vector<int>> received;
    std::vector<const QThread*> handlerThreads;
    ReceivePort port([&](const PortMessage& message) {
        received.push_back(std::any_cast<std::vector<int>>(message));
        handlerThreads.push_back(QThread::currentThread());
    });
    WorkerThread sender(QStringLiteral("sender"));
    ASSERT_TRUE(sender.start());

    const SendPort target = port.sendPort();
    runOnWorker(sender, [target] {
        std::vector<int> values {1};
        target.send(values);
        values.push_back(2); // the message sent is a copy: this change stays here
        target.send(values);
    });

    // Waiting this way runs this thread's event loop, without which the handler would not be
    // called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::vector<int>> {{1}, {1, 2}}));
    EXPECT_EQ(handlerThreads, (std::vector<const QThread*>(2, QThread::currentThread())));
}

TEST(PortTest, SendsToAClosedPortAreHarmlessNoOps)
{
    int handled = 0;
    auto port = std::make_unique<ReceivePort>([&](const PortMessage&) { ++handled; });
    const SendPort target = port->sendPort();

    // True means only that the message was accepted, not that it will be handled.
    EXPECT_TRUE(target.send(1)); // queued, then the port closes before it is handled
    port->close();
    EXPECT_TRUE(port->isClosed());
    EXPECT_FALSE(target.send(2));
    port.reset();
    EXPECT_FALSE(target.send(3));
    EXPECT_FALSE(SendPort().send(4));
    // Gives the message queued before close() its chance to arrive; without this the count of 0
    // would prove nothing.
    drainEvents();

    EXPECT_EQ(handled, 0);
}

TEST(PortTest, PortsOfAnEndedWorkerRefuseMessages)
{
    auto owner = std::make_unique<WorkerThread>(QStringLiteral("owner"));
    ASSERT_TRUE(owner->start());
    // The port lives in the worker's context until the worker ends.
    const SendPort target = runOnWorker(*owner, [] {
        // A local type serves as the key under which the worker's context keeps the port, so it
        // outlives this lambda and goes when the worker does.
        struct Holder {
            ReceivePort port {[](const PortMessage&) {}};
        };
        return WorkerContext::current().local<Holder>().port.sendPort();
    });
    EXPECT_TRUE(target.send(1));

    owner.reset();

    EXPECT_FALSE(target.send(2));
}

TEST(PortRegistryTest, ANameMapsToItsLatestPort)
{
    const QString name = QStringLiteral("test.registry");
    ReceivePort first;
    ReceivePort second;

    PortRegistry::registerPort(name, first.sendPort());
    EXPECT_EQ(PortRegistry::lookup(name), std::optional(first.sendPort()));
    PortRegistry::registerPort(name, second.sendPort());
    EXPECT_EQ(PortRegistry::lookup(name), std::optional(second.sendPort()));

    // Removal names the port it expects: an owner that has been replaced cannot take away its
    // successor's entry.
    EXPECT_FALSE(PortRegistry::removeIfRegistered(name, first.sendPort()));
    EXPECT_EQ(PortRegistry::lookup(name), std::optional(second.sendPort()));
    EXPECT_TRUE(PortRegistry::removeIfRegistered(name, second.sendPort()));
    EXPECT_EQ(PortRegistry::lookup(name), std::nullopt);

    PortRegistry::registerPort(name, first.sendPort());
    EXPECT_TRUE(PortRegistry::remove(name));
    EXPECT_FALSE(PortRegistry::remove(name));
    EXPECT_EQ(PortRegistry::lookup(name), std::nullopt);
}

} // namespace
