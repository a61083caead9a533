/*
 * Checks how PageState fetches, keeps and publishes pages, through a fake whose page sizes,
 * failures and delays are set by the test. Every fetch calls loadData(), which notes the page,
 * copies its settings into a plan, may wait on a completer and then throws or returns tagged
 * items. The table cases run a series of reloads and compare what the last one fetched and
 * published. The single tests hold a page back, so that a second fetch, a refresh or the
 * destruction of the state falls in the middle of the first fetch.
 */
#include "app/util/page_state.h"

#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// Items of page p are "p:0", "p:1", ...; the sizes and failures are set per page, and a page may
// be held back until the test releases it.
class FakePages final : public PageState<QString> {
public:
    explicit FakePages(int pageSize)
        : PageState<QString>(pageSize)
    {
    }

    // Read when a page's fetch begins, so a change made while that page is held does not affect
    // it.
    std::map<int, int> sizes;    // items per page; pageSize when absent
    std::map<int, bool> failing; // throws when true
    // Shared ownership lets a waiting fetch keep its completer after release() has erased the
    // entry, or after the whole state is gone.
    std::map<int, std::shared_ptr<Completer<void>>> held;
    // Pages in the order their fetches began; a page is noted before any wait or failure, so held
    // and failing ones count too.
    std::vector<int> calls;
    int generation = 0; // tags the items, to tell fetches apart

    void hold(int page) { held[page] = std::make_shared<Completer<void>>(); }
    // Needs a page that hold() was called for, as held[page] would otherwise insert a null
    // completer. The entry is erased before complete(), so a fetch that resumes at once and asks
    // for the same page again is not held by the finished completer.
    void release(int page)
    {
        auto completer = held[page];
        held.erase(page);
        completer->complete();
    }

protected:
    // Works in two halves around the wait: planFor() reads the members, and what follows uses only
    // the local plan and a static function. That is what lets this coroutine finish after the
    // object is destroyed. A failing page also throws only after its wait, so a failure can be
    // held back like a result.
    QCoro::Task<QList<QString>> loadData(int page, bool /*force*/) override
    {
        // Everything is read before the wait: the state may be gone after it.
        const Plan plan = planFor(page);
        if (plan.completer != nullptr) {
            co_await plan.completer->future();
        }
        if (plan.fails) {
            throw std::runtime_error("page failed");
        }
        co_return pageItemsOf(page, plan.count, plan.tag);
    }

private:
    // A copy of all that one fetch needs, kept in the coroutine's own frame.
    struct Plan {
        int tag = 0;
        bool fails = false;
        int count = 0;
        std::shared_ptr<Completer<void>> completer;
    };

    // The only place where a fetch touches the members. With a page size of 3 and no entry in
    // sizes a page gets 3 items; an entry of 0 gives an empty page, which differs from having no
    // entry.
    Plan planFor(int page)
    {
        calls.push_back(page);
        Plan plan;
        plan.tag = generation;
        plan.fails = failing.count(page) != 0 && failing.at(page);
        plan.count = sizes.count(page) != 0 ? sizes.at(page) : pageSize();
        if (const auto found = held.find(page); found != held.end()) {
            plan.completer = found->second;
        }
        return plan;
    }

    // Static on purpose of its use after the wait, where there may be no object left to read from.
    static QList<QString> pageItemsOf(int page, int count, int tag)
    {
        QList<QString> items;
        for (int i = 0; i < count; ++i) {
            items.append(QStringLiteral("%1:%2@%3").arg(page).arg(i).arg(tag));
        }
        return items;
    }
};

// The expected texts, in the same format as the fake's: page 1 with count 2 and tag 0 gives
// "1:0@0" and "1:1@0". The tag shows which fetch an item came from.
QStringList pageItems(int page, int count, int tag = 0)
{
    QStringList items;
    for (int i = 0; i < count; ++i) {
        items.append(QStringLiteral("%1:%2@%3").arg(page).arg(i).arg(tag));
    }
    return items;
}

// Blocks the test until the task is done while the event loop goes on running; the task is moved
// in, so it can be waited for once.
void run(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}
} // namespace

struct ReloadCase {
    const char* name;
    // Other negative numbers are passed on to reload() as they are, which the case with -1 relies
    // on.
    std::vector<int> reloads;      // reload(n) in order; -100 stands for reloadAll()
    std::map<int, int> sizes;      // page sizes at the last step
    std::map<int, bool> failingAtEnd;
    std::vector<int> callsOfLast;  // pages fetched by the last step
    // A page that is held but has no items needs its 0 here, because the length of this list is
    // also the expected pageCount().
    std::vector<int> itemsPerPage; // counts published, page after page (all with the last tag)
    bool noMore;
};

// The case's name where a test prints its parameter.
void PrintTo(const ReloadCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class PageStateTableTest : public ::testing::TestWithParam<ReloadCase> { };

// All steps but the last run with full pages, no failures and tag 0. The last one gets the case's
// sizes and failures and tag 1, so the result shows which items were fetched anew and which were
// kept.
TEST_P(PageStateTableTest, PublishesThePagesHeld)
{
    const ReloadCase& c = GetParam();
    FakePages state(3);
    for (std::size_t i = 0; i < c.reloads.size(); ++i) {
        const bool last = i + 1 == c.reloads.size();
        if (last) {
            state.sizes = c.sizes;
            state.failing = c.failingAtEnd;
            // Forgets the pages fetched by the earlier steps, so that only those of the last step
            // are compared.
            state.calls.clear();
            state.generation = 1;
        }
        run(c.reloads[i] == -100 ? state.reloadAll() : state.reload(c.reloads[i]));
    }
    EXPECT_EQ(state.calls, c.callsOfLast);
    QStringList expected;
    for (std::size_t page = 0; page < c.itemsPerPage.size(); ++page) {
        // A page that fails in the last step keeps the items of its earlier fetch, which carry tag
        // 0. If it never succeeded its count is 0 and the tag does not matter.
        const bool failed = c.failingAtEnd.count(static_cast<int>(page)) != 0 && c.failingAtEnd.at(static_cast<int>(page));
        expected.append(pageItems(static_cast<int>(page), c.itemsPerPage[page], failed ? 0 : 1));
    }
    EXPECT_EQ(state.items().values(), expected);
    EXPECT_EQ(state.noMore().value(), c.noMore);
    EXPECT_EQ(state.pageCount(), static_cast<int>(c.itemsPerPage.size()));
}

// With pages 0 and 1 held, reload(5) fetches 0, 1 and 2: one page more than before, not a jump to
// page 5, giving 9 items. A last page shorter than 3 sets noMore, as 2 items do in the first case,
// while a full one leaves it false. If the only page fails, noMore stays false although nothing
// was published.
INSTANTIATE_TEST_SUITE_P(Cases, PageStateTableTest,
    ::testing::Values(ReloadCase {"FirstLoadShortPage", {0}, {{0, 2}}, {}, {0}, {2}, true},
        ReloadCase {"FirstLoadFullPage", {0}, {}, {}, {0}, {3}, false},
        ReloadCase {"NegativeIsZero", {-1}, {{0, 1}}, {}, {0}, {1}, true},
        ReloadCase {"RefreshKeepsOnlyPageZero", {0, 1, 2, 0}, {}, {}, {0}, {3}, false},
        ReloadCase {"LoadMoreRefetchesEveryPage", {0, 1, 2}, {{2, 1}}, {}, {0, 1, 2}, {3, 3, 1}, true},
        ReloadCase {"FarPageAddsOnlyOne", {0, 1, 5}, {}, {}, {0, 1, 2}, {3, 3, 3}, false},
        ReloadCase {"EmptyNextPageEnds", {0, 1}, {{1, 0}}, {}, {0, 1}, {3, 0}, true},
        ReloadCase {"FailingMiddlePageKeepsItsItems", {0, 1, 2}, {{2, 2}}, {{1, true}}, {0, 1, 2}, {3, 3, 2}, true},
        ReloadCase {"NoPageSucceedsNoMoreIsFalse", {0}, {{0, 1}}, {{0, true}}, {0}, {0}, false},
        ReloadCase {"ReloadAllFetchesEveryPage", {0, 1, -100}, {{1, 1}}, {}, {0, 1}, {3, 1}, true}),
    [](const ::testing::TestParamInfo<ReloadCase>& param) { return std::string(param.param.name); });

// Page 1 fails on its first fetch, so it is held without items and only the 3 of page 0 are
// published. It stays marked as needing a load, and the next reloadAll() fetches it with page 0,
// giving 6.
TEST(PageStateTest, AFailedPageIsFetchedAgainByTheNextFetch)
{
    FakePages state(3);
    run(state.reload(0));
    state.failing[1] = true;
    run(state.reload(1));
    EXPECT_TRUE(state.page(1).needsLoad);
    EXPECT_EQ(state.items().size(), 3);
    state.failing[1] = false;
    state.calls.clear();
    run(state.reloadAll());
    EXPECT_EQ(state.calls, (std::vector<int> {0, 1}));
    EXPECT_FALSE(state.page(1).needsLoad);
    EXPECT_EQ(state.items().size(), 6);
}

// The order of calls is the proof: the first fetch notes 0 and 1 and waits, the second notes 0 and
// 2 without touching page 1.
TEST(PageStateTest, ReloadAllSkipsAPageStillLoading)
{
    FakePages state(3);
    run(state.reload(0));
    run(state.reload(1));
    run(state.reload(2));
    state.hold(1);
    state.calls.clear();
    state.generation = 1;
    // The task starts running when it is called, not when it is awaited, so page 1 is already
    // loading on the next line.
    auto first = state.reloadAll(); // stops at page 1
    EXPECT_TRUE(state.page(1).loading);
    state.generation = 2;
    auto second = state.reloadAll(); // skips page 1, fetches 0 and 2
    run(std::move(second));
    EXPECT_EQ(state.calls, (std::vector<int> {0, 1, 0, 2}));
    state.release(1);
    run(std::move(first));
    // The first fetch goes on with page 2 after its page 1; each page appears once.
    EXPECT_EQ(state.items().size(), 9);
    EXPECT_FALSE(state.page(1).loading);
    // Index 3 is the first item of page 1. Its tag is 1 because the plan was made before
    // generation became 2, so the held result was the one published.
    EXPECT_EQ(state.items().at(3), QStringLiteral("1:0@1"));
}

// A load-more waits on page 1 while a refresh cuts the state back to page 0. When page 1 arrives
// late it must not come back, and page 0 keeps the refresh's tag 2 instead of the load-more's tag
// 1.
TEST(PageStateTest, APageDroppedDuringItsFetchIsNotPublished)
{
    FakePages state(3);
    run(state.reload(0));
    run(state.reload(1));
    state.hold(1);
    state.generation = 1;
    auto loadMore = state.reload(2); // waits on page 1
    state.generation = 2;
    run(state.reload(0)); // a refresh drops pages 1 and 2
    EXPECT_EQ(state.pageCount(), 1);
    state.release(1);
    run(std::move(loadMore));
    EXPECT_EQ(state.pageCount(), 1);
    EXPECT_EQ(state.items().values(), pageItems(0, 3, 2));
}

// reload(1) fetches two pages yet the list changes once, so two reloads give two signals. noMore
// signals only when its value turns: full pages leave it false, and the empty page 2 makes it
// true.
TEST(PageStateTest, ObserversSeeOneReplacementPerFetch)
{
    FakePages state(3);
    QSignalSpy itemsChanged(&state.items(), &Observable::changed);
    QSignalSpy noMoreChanged(&state.noMore(), &Observable::changed);
    run(state.reload(0));
    run(state.reload(1));
    EXPECT_EQ(itemsChanged.count(), 2);
    EXPECT_EQ(noMoreChanged.count(), 0);
    state.sizes[2] = 0;
    run(state.reload(2));
    EXPECT_EQ(noMoreChanged.count(), 1);
}

TEST(PageStateTest, AStateDestroyedDuringAFetchIsLeftAlone)
{
    auto state = std::make_unique<FakePages>(3);
    state->hold(0);
    auto loading = state->reload(0);
    // A copy of the completer, since the map that holds it is destroyed with the state.
    auto release = state->held[0];
    state.reset();
    // Resumes the fetch when its PageState no longer exists; the test passes if the task then ends
    // without using it.
    release->complete();
    run(std::move(loading));
    SUCCEED();
}
