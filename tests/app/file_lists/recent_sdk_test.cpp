/*
 * Runs RecentSdk against the fixture's device and checks its paged history list together with the
 * ticks kept in historyIds. Most tests seed the history, refresh the list and then tick or clear
 * entries. Ticks are held by history_id, so they do not depend on an entry's position. Clearing
 * goes through a question or ends in a toast, both recorded by the fixture, and the list is then
 * compared with what should remain.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/recent/recent_sdk.h"
#include "nas_sdk/api/misc/nas_misc.h"

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

class RecentSdkTest : public ListTest {
protected:
    std::unique_ptr<RecentSdk> makeSdk()
    {
        RecentSdk::Services services;
        services.prompts = prompts();
        return std::make_unique<RecentSdk>(std::move(services));
    }
};

TEST_F(RecentSdkTest, AFirstPageShorterThan30StillAsksForPage1)
{
    put(QStringLiteral("/Photos/a.jpg"));
    put(QStringLiteral("/Videos/b.mp4"));
    const auto sdk = makeSdk();
    await(sdk->list().refresh());
    ASSERT_EQ(sdk->list().getCount(), 2);
    EXPECT_TRUE(sdk->list().isLoaded.value());
    // Two entries are fewer than a page of 30, yet the first page does not end the paging. The
    // empty page 1 does, so exactly two requests go out.
    EXPECT_TRUE(sdk->list().hasMore());
    await(sdk->list().loadMore());
    EXPECT_FALSE(sdk->list().hasMore());
    EXPECT_EQ(pagesAskedOf("/misc/getHistory"), (std::vector<std::string> {"0", "1"}));
    // Newest first: the video was seeded last.
    EXPECT_EQ(sdk->list().data().at(0).type(), 5);
    EXPECT_EQ(sdk->list().data().at(1).type(), 4);
    EXPECT_EQ(sdk->list().data().at(1).pictureL().size(), 1);
}

TEST_F(RecentSdkTest, AReloadThatOvertakesTheFirstRefreshStillMarksTheListLoaded)
{
    // A change reported while the first refresh runs (a picture just viewed) reloads: the
    // refresh's answer is dropped, and the reload's must mark the list loaded.
    put(QStringLiteral("/Photos/a.jpg"));
    const auto sdk = makeSdk();
    // A QCoro task starts running when it is called, so the refresh is already under way when the
    // reload begins. Awaiting it here would let it finish first, and the overlap would be gone.
    auto refreshing = sdk->list().refresh();
    auto reloading = sdk->list().reloadLoaded();
    await(std::move(refreshing));
    await(std::move(reloading));
    EXPECT_EQ(sdk->list().getCount(), 1);
    EXPECT_TRUE(sdk->list().isLoaded.value());
}

TEST_F(RecentSdkTest, TicksFollowTheEntriesWhenAReloadPutsNewOnesOnTop)
{
    put(QStringLiteral("/Videos/one.mp4"));
    put(QStringLiteral("/Videos/two.mp4"));
    const auto sdk = makeSdk();
    await(sdk->list().refresh());
    // The newest entry comes first, so index 1 is one.mp4. Adding that film to the history again
    // puts a third entry on top: the ticked one moves to index 2 and two.mp4 takes index 1, which
    // must not inherit the tick.
    const qint64 ticked = sdk->list().data().at(1).history_id();
    sdk->setTicked(ticked, true);
    ASSERT_TRUE(await(NasMisc::addFilmToHistory(std::chrono::seconds(60), QStringLiteral("/Videos/one.mp4"),
                          std::chrono::seconds(5), QStringLiteral("U1000")))
                    .status);
    await(sdk->list().reloadLoaded());
    ASSERT_EQ(sdk->list().getCount(), 3);
    EXPECT_TRUE(sdk->isTicked(ticked));
    EXPECT_FALSE(sdk->isTicked(sdk->list().data().at(1).history_id()));
    await(sdk->clearTicked());
    EXPECT_EQ(questions, std::vector<QString> {
                             QStringLiteral("Clear browsing history | Are you sure to clear 1 recent browsing history?")});
    ASSERT_EQ(sdk->list().getCount(), 2);
    for (const SdkRecentHistoryItem& entry : sdk->list().data()) {
        EXPECT_NE(entry.history_id(), ticked);
    }
    EXPECT_TRUE(sdk->historyIds.value().isEmpty());
}

TEST_F(RecentSdkTest, ClearingWithoutTicksOrEntriesOnlyToasts)
{
    const auto sdk = makeSdk();
    await(sdk->list().refresh());
    // Both calls stop before a question is asked: the first for want of ticks, the second for want
    // of entries. The toasts are compared in that order.
    await(sdk->clearTicked());
    await(sdk->clearAll());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(toasts, (std::vector<QString> {QStringLiteral("Please select the records to be cleared"),
                          QStringLiteral("No data available")}));
}

TEST_F(RecentSdkTest, ClearAllEmptiesTheHistory)
{
    put(QStringLiteral("/Videos/one.mp4"));
    const auto sdk = makeSdk();
    await(sdk->list().refresh());
    await(sdk->clearAll());
    EXPECT_EQ(sdk->list().getCount(), 0);
    // Reads the fixture's history as well, since emptying the shown list alone would pass the
    // check above.
    EXPECT_EQ(history->size(), 0U);
}

// Unticking the last entry leaves an empty list with storage; comparing it with the plain empty
// list of "Clear all" must not hand memcmp a null pointer (UBSan ends the run then).
TEST_F(RecentSdkTest, ClearAllAfterUntickingEverything)
{
    put(QStringLiteral("/Videos/one.mp4"));
    put(QStringLiteral("/Videos/two.mp4"));
    const auto sdk = makeSdk();
    await(sdk->list().refresh());
    ASSERT_EQ(sdk->list().getCount(), 2);
    const qint64 first = sdk->list().data().at(0).history_id();
    sdk->setTicked(first, true);
    sdk->setTicked(first, false);
    EXPECT_TRUE(sdk->historyIds.value().isEmpty());
    await(sdk->clearAll());
    EXPECT_EQ(sdk->list().getCount(), 0);
    EXPECT_TRUE(sdk->historyIds.value().isEmpty());
    // Unticking an id that is not ticked changes nothing.
    sdk->setTicked(first, false);
    EXPECT_TRUE(sdk->historyIds.value().isEmpty());
}

TEST_F(RecentSdkTest, EntriesWithoutPicturesOrOfUnknownTypeAreKept)
{
    // A call with no pictures still creates an entry; the list must keep it, with an empty picture
    // list, instead of dropping it.
    ASSERT_TRUE(await(NasMisc::addPicToHistory({})).status);
    const auto sdk = makeSdk();
    await(sdk->list().refresh());
    ASSERT_EQ(sdk->list().getCount(), 1);
    EXPECT_TRUE(sdk->list().data().front().pictureL().isEmpty());
}

} // namespace
