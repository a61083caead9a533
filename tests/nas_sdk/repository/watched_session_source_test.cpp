// The session held in memory: requests read it without asking the database, and every change of
// the user table (sign-in, sign-out, another user) reaches the very next request, whichever
// worker made it.
#include "tests/nas_sdk/repository/repository_test_support.h"

#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/repository/watched_session_source.h"
#include "nas_sdk/worker/worker_thread.h"

#include <future>

namespace {

using namespace repository_test;

class WatchedSessionSourceTest : public RepositoryTest {
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        source = std::make_shared<WatchedSessionSource>();
        // Requests made by the tests take their session from the installed source. The fixture
        // keeps the same object, so its counters and isCurrent() describe exactly what those
        // requests used.
        SessionSource::install(source);
    }

    // The `sid` the next request to the device carries ("" for none).
    std::string sidOfNextRequest()
    {
        // The number of requests is taken before the fetch, because back() is the new request only
        // if exactly one arrived. Otherwise it would show the session of an older request.
        const std::size_t before = device.requests().size();
        fetch(requestFor(QStringLiteral("/echo")));
        const auto received = device.requests();
        if (received.size() != before + 1) {
            // An empty string is also the right answer after a sign-out, so the failure has to be
            // recorded here; the return value alone could let such a test pass.
            ADD_FAILURE() << "one request was expected to reach the device";
            return {};
        }
        // A missing sid and an empty one both come out as "", as the tests do not tell them apart.
        return received.back().queryValue("sid").value_or("");
    }

    // Runs `write` on a worker of its own and waits until it has finished.
    void onOtherWorker(std::function<QCoro::Task<>()> write)
    {
        // The promise is declared before the worker, so it is destroyed after it. The coroutine on
        // the other thread holds a plain pointer to this promise.
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        WorkerThread other(QStringLiteral("other-writer"));
        ASSERT_TRUE(other.start());
        other.invoke([write, &done] {
            // This coroutine takes the function and the promise as parameters, not as captures.
            // Parameters are copied into the coroutine's frame and live until it ends, while
            // captures belong to the lambda object, which is gone once this statement is over,
            // even if the write is still suspended.
            [](std::function<QCoro::Task<>()> run, std::promise<void>* promise) -> QCoro::Task<> {
                QCoro::Task<> writing = run();
                co_await std::move(writing);
                promise->set_value();
            }(write, &done);
        });
        // The future is polled with a zero timeout while the event loop keeps running. Blocking on
        // it would stop the events of the test's own thread.
        ASSERT_TRUE(waitFor([&finished] { return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    }

    // The 20 seconds are an upper limit; the wait ends as soon as the condition holds and gives
    // false when the time runs out.
    static bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }

    std::shared_ptr<WatchedSessionSource> source;
};

TEST_F(WatchedSessionSourceTest, RequestsReadTheHeldSessionWithoutAskingTheDatabase)
{
    login(userOf(QStringLiteral("held-sid"), QStringLiteral("SN-HELD")));
    ASSERT_TRUE(waitFor([this] { return source->isCurrent(); })) << "the watch delivers the signed-in row";
    // Counted once the row is held, so that reads needed to get there do not matter. The five
    // requests below must leave this number unchanged.
    const quint64 databaseReads = source->databaseReads();

    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sidOfNextRequest(), "held-sid");
    }

    EXPECT_EQ(source->databaseReads(), databaseReads);
    // At least five, not exactly five, since earlier reads from memory are in the same counter.
    EXPECT_GE(source->memoryReads(), 5U);
}

TEST_F(WatchedSessionSourceTest, SignOutAndAnotherUserReachTheNextRequestOfTheSameWorker)
{
    login(userOf(QStringLiteral("first-sid"), QStringLiteral("SN-FIRST")));
    EXPECT_EQ(sidOfNextRequest(), "first-sid");

    // No wait for the watch: the next request follows each write at once.
    login(userOf(QStringLiteral("second-sid"), QStringLiteral("SN-SECOND")));
    EXPECT_EQ(sidOfNextRequest(), "second-sid");

    // What the call answers does not matter here; the test looks at the session of the request
    // that follows.
    const SdkDummyResponse signedOut = await(NasUser::logout());
    (void)signedOut;
    EXPECT_EQ(sidOfNextRequest(), "") << "no stale session after sign-out";

    // The watch's later rows change nothing: nobody stays signed in.
    ASSERT_TRUE(waitFor([this] { return source->isCurrent(); }));
    // Rows of the earlier sign-ins may still be queued. Handling them before the last request
    // shows that a late one does not bring a signed-out user back.
    drainEvents();
    EXPECT_EQ(sidOfNextRequest(), "");
}

TEST_F(WatchedSessionSourceTest, AWriteOfAnotherWorkerReachesTheNextRequestBeforeTheWatch)
{
    login(userOf(QStringLiteral("ui-sid"), QStringLiteral("SN-UI")));
    ASSERT_TRUE(waitFor([this] { return source->isCurrent(); }));
    EXPECT_EQ(sidOfNextRequest(), "ui-sid");

    // The record is captured by value below, because the write runs on another thread.
    SdkUserInfo other = userOf(QStringLiteral("other-sid"), QStringLiteral("SN-OTHER"));
    onOtherWorker([other]() -> QCoro::Task<> {
        QCoro::Task<DbResult<qint64>> signingIn = database().userDao().login(other);
        co_await std::move(signingIn);
    });
    // Checked right after the other worker has finished. The source must already know that its row
    // is out of date, or the next request would still carry "ui-sid" from memory.
    EXPECT_FALSE(source->isCurrent()) << "the held row is known to be older than the commit";
    EXPECT_EQ(sidOfNextRequest(), "other-sid");

    onOtherWorker([]() -> QCoro::Task<> {
        QCoro::Task<DbResult<qint64>> signingOut = database().userDao().logout();
        co_await std::move(signingOut);
    });
    EXPECT_EQ(sidOfNextRequest(), "") << "no stale session after a sign-out elsewhere";
}

// The counterpart of the test before: here the watch is given time to deliver, so the new session
// must come from memory without a database read.
TEST_F(WatchedSessionSourceTest, TheWatchBringsAChangeIntoMemoryBeforeTheNextRequest)
{
    login(userOf(QStringLiteral("old-sid"), QStringLiteral("SN-OLD")));
    ASSERT_TRUE(waitFor([this] { return source->isCurrent(); }));

    login(userOf(QStringLiteral("new-sid"), QStringLiteral("SN-NEW")));
    // This wait relies on the sign-in having marked the held row as outdated. If isCurrent()
    // stayed true with the old row, it would end at once and the request below would carry
    // "old-sid".
    ASSERT_TRUE(waitFor([this] { return source->isCurrent(); })) << "the watch delivers the new row";
    const quint64 databaseReads = source->databaseReads();

    EXPECT_EQ(sidOfNextRequest(), "new-sid");
    EXPECT_EQ(source->databaseReads(), databaseReads) << "read from memory";
}

// Here the sign-out goes through the source itself, not through the API or another worker. Both
// its own answer and the table are checked, as clearing the memory alone would let the user return
// with the next read of the row.
TEST_F(WatchedSessionSourceTest, SignOutClearsTheRowAndNobodyIsHeldAfterwards)
{
    login(userOf(QStringLiteral("gone-sid"), QStringLiteral("SN-GONE")));
    ASSERT_TRUE(await(source->currentUser()).value().has_value());

    const Result<void, QString> signedOut = await(source->signOut());

    ASSERT_TRUE(signedOut.ok()) << signedOut.error().toStdString();
    const auto after = await(source->currentUser());
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(after.value().has_value());
    const auto row = await(database().userDao().getUserInfo());
    ASSERT_TRUE(row.ok());
    EXPECT_FALSE(row.value().has_value()) << "the table has no current row any more";
}

} // namespace
