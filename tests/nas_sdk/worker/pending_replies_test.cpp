/*
 * Drives the book that matches replies to waiting asks by id. An ask is added either with a
 * callback or for a future, and resolving or failing its id settles it once and takes it out of
 * the book; the result tells whether the id was still waiting. Destroying the book settles what is
 * left with an "ended" error, so whatever the callbacks write to must outlive it. The last test
 * checks the same ending for tasks a service has begun but not finished.
 */
#include "nas_sdk/worker/pending_replies.h"

#include "nas_sdk/util/life_guard.h"
#include "nas_sdk/worker/tasks_in_flight.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pending_replies_test {

// The outcome of an ask as a text: its reply, "failed: <error>", "ended: <error>", or "" while
// it waits.
QString textOf(const AskResult<int>& outcome)
{
    if (outcome) {
        return QString::number(outcome.value());
    }
    const QString kind = outcome.error().kind == AskError::Kind::ended ? QStringLiteral("ended") : QStringLiteral("failed");
    return kind + QStringLiteral(": ") + outcome.error().error;
}

// One event of a case: a reply or a failure for the n-th ask (-1: an id no ask was given).
struct Event {
    int ask;
    bool failure;
    int value;
    // What resolve() or fail() must return: true only while the ask still waits.
    bool routed;
};

struct RoutingCase {
    const char* name;
    int asks;
    std::vector<Event> events;
    // One text per ask, in the order of asking; an empty one means the ask is still waiting after
    // the last event.
    std::vector<QString> outcomes;
};

void PrintTo(const RoutingCase& routing, std::ostream* out)
{
    *out << routing.name;
}

class PendingRepliesRoutingTest : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(PendingRepliesRoutingTest, EachReplyReachesTheAskOfItsIdOnce)
{
    const RoutingCase& row = GetParam();
    // Before the book: the asks still waiting at its end write their failure here.
    std::vector<QString> outcomes(static_cast<std::size_t>(row.asks));
    PendingReplies<int> pending;
    std::vector<quint64> ids;
    for (std::size_t index = 0; index < outcomes.size(); ++index) {
        ids.push_back(pending.add([&outcomes, index](AskResult<int> outcome) {
            EXPECT_TRUE(outcomes[index].isEmpty()) << "an ask settled twice";
            outcomes[index] = textOf(outcome);
        }));
    }

    for (const Event& event : row.events) {
        // An id 1000 above the last one handed out stands for the unknown one. ids.back() needs at
        // least one ask, so a case with asks = 0 must not use -1.
        const quint64 id = event.ask < 0 ? ids.back() + 1000 : ids[static_cast<std::size_t>(event.ask)];
        const bool routed = event.failure
            ? pending.fail(id, AskError {AskError::Kind::failed, QStringLiteral("boom"), QStringLiteral("here")})
            : pending.resolve(id, event.value);
        EXPECT_EQ(routed, event.routed) << "ask " << event.ask;
    }

    // Compared while the book is still alive: its end would fill the empty slots with "ended"
    // texts.
    EXPECT_EQ(outcomes, row.outcomes);
    // Asks without an outcome must be exactly those the book still holds: "outOfOrder" leaves ask
    // 1 open, so the size is 1.
    const auto waiting = static_cast<std::size_t>(std::count(row.outcomes.begin(), row.outcomes.end(), QString()));
    EXPECT_EQ(pending.size(), waiting);
}

// In "secondReplyIsDropped" the first reply settles ask 0 with 1; the later reply 2 and the later
// failure both find no such id, return false and leave "1" in place.
INSTANTIATE_TEST_SUITE_P(Cases, PendingRepliesRoutingTest,
    ::testing::Values(
        RoutingCase {"inOrder", 2, {{0, false, 1, true}, {1, false, 2, true}}, {"1", "2"}},
        RoutingCase {"outOfOrder", 3, {{2, false, 30, true}, {0, false, 10, true}}, {"10", "", "30"}},
        RoutingCase {"unknownIdIsDropped", 1, {{-1, false, 5, false}}, {""}},
        RoutingCase {"secondReplyIsDropped", 1, {{0, false, 1, true}, {0, false, 2, false}, {0, true, 0, false}}, {"1"}},
        RoutingCase {"failureGoesToItsAsk", 2, {{0, true, 0, true}, {1, false, 4, true}}, {"failed: boom", "4"}}),
    [](const ::testing::TestParamInfo<RoutingCase>& test) { return std::string(test.param.name); });

TEST(PendingRepliesTest, IdsAreFreshWhileTheirAsksWait)
{
    // A source that repeats itself: ids still waiting are drawn again.
    std::vector<QString> draws {"a", "a", "b", "a", "b", "c"};
    std::size_t next = 0;
    // The first add takes "a". The second draws "a", "a" and then "b", as "a" is still waiting.
    // Once "a" is resolved, the third add may take it again, and the fourth skips the waiting "b"
    // for "c". A draw too many would throw from at().
    PendingReplies<int, QString> pending([&] { return draws.at(next++); });

    const QString first = pending.add([](AskResult<int>) {});
    const QString second = pending.add([](AskResult<int>) {});
    EXPECT_EQ(first, "a");
    EXPECT_EQ(second, "b");
    ASSERT_TRUE(pending.resolve(first, 1));
    EXPECT_EQ(pending.add([](AskResult<int>) {}), "a") << "a settled id may come again";
    EXPECT_EQ(pending.add([](AskResult<int>) {}), "c");
}

TEST(PendingRepliesTest, TheFutureOfAnAskGivesItsReply)
{
    PendingReplies<int> pending;
    auto [id, answer] = pending.add();
    EXPECT_FALSE(answer.isFinished());

    ASSERT_TRUE(pending.resolve(id, 7));

    // No event loop has run since resolve(), so the future must be finished by the call itself.
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(textOf(answer.result()), "7");
}

// An asker that awaits its ask in a coroutine and stores the reply, guarded against its own end.
class Asker {
public:
    explicit Asker(PendingReplies<int>& pending)
        : pending_(pending)
    {
    }

    QCoro::Task<> askAndStore(int* finished)
    {
        // The ticket is taken before the first suspension and lives in the coroutine's frame, so
        // it can still be read when the Asker is gone.
        const LifeGuard::Ticket alive = guard_.ticket();
        auto [id, answer] = pending_.add();
        // Stored before the wait, so that the test can read the id while the ask is open.
        id_ = id;
        const AskResult<int> outcome = co_await answer;
        // Counted through the caller's pointer and before the check, as this line also runs when
        // the members no longer exist.
        ++*finished;
        if (!alive) {
            co_return;
        }
        stored_ = textOf(outcome);
    }

    quint64 id() const { return id_; }
    const QString& stored() const { return stored_; }

private:
    PendingReplies<int>& pending_;
    quint64 id_ = 0;
    QString stored_;
    LifeGuard guard_;
};

TEST(PendingRepliesTest, AReplyAfterTheAskerIsGoneResumesItsAskWithoutTouchingIt)
{
    PendingReplies<int> pending;
    int finished = 0;
    auto asker = std::make_unique<Asker>(pending);
    // The task starts running at once and stops at its co_await, so the id is already set when the
    // next line reads it. It must be read before the asker is reset.
    QCoro::Task<> asking = asker->askAndStore(&finished);
    const quint64 id = asker->id();
    asker.reset();

    // The reply still settles the ask; the coroutine sees its asker gone (ASan checks the rest).
    EXPECT_TRUE(pending.resolve(id, 3));
    QCoro::waitFor(asking);

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(pending.size(), 0u);
}

TEST(PendingRepliesTest, EndingWithAsksWaitingFailsEachOfThemOnce)
{
    std::vector<QString> outcomes;
    QFuture<AskResult<int>> future;
    {
        PendingReplies<int> pending;
        pending.add([&outcomes](AskResult<int> outcome) { outcomes.push_back(textOf(outcome)); });
        // A continuation that asks again while the book ends: that ask fails too.
        pending.add([&outcomes, &pending](AskResult<int> outcome) {
            outcomes.push_back(textOf(outcome));
            pending.add([&outcomes](AskResult<int> late) { outcomes.push_back(QStringLiteral("late ") + textOf(late)); });
        });
        // The future is kept outside the block, so its result can be read after the book has gone.
        future = pending.add().second;
        EXPECT_FALSE(future.isFinished());
    }

    const QString ended = QStringLiteral("ended: the asker ended before the reply");
    // The late ask comes after both first callbacks: it was added during the ending and is failed
    // in the same ending, not left waiting.
    EXPECT_EQ(outcomes, (std::vector<QString> {ended, ended, QStringLiteral("late ") + ended}));
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(textOf(future.result()), ended);
}

TEST(TasksInFlightTest, AServiceThatEndsFailsTheTasksItHasNotAnswered)
{
    std::vector<QString> failed;
    {
        TasksInFlight tasks;
        const quint64 answered = tasks.begin([&failed](const QString& error) { failed.push_back("a: " + error); });
        tasks.begin([&failed](const QString& error) { failed.push_back("b: " + error); });
        tasks.begin([&failed](const QString& error) { failed.push_back("c: " + error); });
        // Finishing a task drops its callback without calling it, so no "a: " text may appear
        // below.
        tasks.finish(answered);
        EXPECT_EQ(tasks.size(), 2u);
    }

    EXPECT_EQ(failed, (std::vector<QString> {"b: the service ended before answering", "c: the service ended before answering"}));
}

} // namespace pending_replies_test
