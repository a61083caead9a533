/*
 * Checks a registry that keeps one shared object per type, and the per-thread context that hands
 * each thread its own objects. Named writes its name to a log when it is destroyed, which makes
 * the order of release visible.
 */
#include "nas_sdk/util/registry.h"
#include "nas_sdk/util/worker_context.h"

#include <QThread>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named {
    explicit Named(std::string n = {}, std::vector<std::string>* log = nullptr)
        : name(std::move(n)), released(log) {}
    ~Named()
    {
        if (released != nullptr) {
            released->push_back(name);
        }
    }
    std::string name;
    std::vector<std::string>* released;
};
struct Other : Named {
    using Named::Named;
};

TEST(RegistryTest, PutFindReplaceRemove)
{
    Registry registry;
    EXPECT_EQ(registry.find<Named>(), nullptr);
    // Holding first keeps that object alive after it is replaced below; the registry drops only
    // its own share.
    auto first = registry.put(std::make_shared<Named>("first"));
    EXPECT_EQ(registry.find<Named>(), first);
    // A subclass is its own key: it neither finds nor replaces the base entry.
    EXPECT_EQ(registry.find<Other>(), nullptr);
    registry.put(std::make_shared<Named>("second"));
    const auto second = registry.find<Named>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name, "second");
    EXPECT_TRUE(registry.remove<Named>());
    EXPECT_FALSE(registry.remove<Named>());
    EXPECT_FALSE(registry.contains<Named>());
}

TEST(RegistryTest, FindOrCreateMakesOnceAndReleasesNewestFirst)
{
    // Declared outside the block because the objects write to it while the registry is being
    // destroyed.
    std::vector<std::string> released;
    {
        Registry registry;
        int made = 0;
        auto factory = [&] {
            ++made;
            return std::make_shared<Named>("base", &released);
        };
        registry.findOrCreate<Named>(factory);
        // Finds the entry made by the call before, so the factory does not run again.
        registry.findOrCreate<Named>(factory);
        EXPECT_EQ(made, 1);
        registry.put(std::make_shared<Other>("other", &released));
    }
    EXPECT_EQ(released, (std::vector<std::string> {"other", "base"}));
}

TEST(WorkerContextTest, MainThreadIsTheUiWorkerAndThreadsGetTheirOwn)
{
    EXPECT_TRUE(WorkerContext::current().isUiWorker());
    auto& mine = WorkerContext::current().local<Named>();
    QString otherName;
    bool otherIsUi = true;
    const Named* otherInstance = nullptr;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        otherName = WorkerContext::current().name();
        otherIsUi = WorkerContext::current().isUiWorker();
        otherInstance = &WorkerContext::current().local<Named>();
    }));
    // The context takes its name from the thread object, so the name is set before the thread
    // starts.
    thread->setObjectName(QStringLiteral("Upload:1"));
    thread->start();
    // Waiting for the thread to end makes the variables it wrote ready to read here.
    thread->wait();
    EXPECT_EQ(otherName, QStringLiteral("Upload:1"));
    EXPECT_FALSE(otherIsUi);
    // Only the addresses are compared: the other thread has ended, so its object must not be read
    // any more.
    EXPECT_NE(otherInstance, &mine);
}

} // namespace
