// The context a thread gets without one installed ends when told to, with what it holds, and
// the next use makes a fresh one; an installed context is left alone.
#include "nas_sdk/util/thread_context_end.h"
#include "nas_sdk/util/worker_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// Counts its own ends.
struct Held {
    explicit Held(int& ends) : ends_(ends) {}
    ~Held() { ++ends_; }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    int& ends_;
};

TEST(WorkerContextTest, TheThreadsOwnContextEndsWithWhatItHolds)
{
    int ends = 0;
    bool freshAfterwards = false;
    std::thread thread([&ends, &freshAfterwards] {
        WorkerContext::current().instances().put(std::make_shared<Held>(ends));
        endThreadContext();
        freshAfterwards = WorkerContext::current().instances().find<Held>() == nullptr;
    });
    thread.join();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(freshAfterwards);
}

TEST(WorkerContextTest, AnInstalledContextOutlivesTheCall)
{
    int ends = 0;
    {
        WorkerContext installed(QStringLiteral("installed"), false);
        installed.instances().put(std::make_shared<Held>(ends));
        endThreadContext();
        EXPECT_EQ(&WorkerContext::current(), &installed);
        EXPECT_EQ(ends, 0);
    }
    EXPECT_EQ(ends, 1);
}

} // namespace
