/*
 * Runs the favourites controller against the fake device: entries are added through the API,
 * loaded by a refresh and removed by id. The toasts recorded by the shared fixture show what the
 * user is told, and the list shows whether the entry really went.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/favorite/favorite_sdk.h"
#include "nas_sdk/api/misc/nas_misc.h"

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

class FavoriteSdkTest : public ListTest {
protected:
    // Replaces whatever prompts the caller passed, so every toast lands in the fixture's record.
    std::unique_ptr<FavoriteSdk> makeSdk(FavoriteSdk::Services services = {})
    {
        services.prompts = prompts();
        return std::make_unique<FavoriteSdk>(std::move(services));
    }
};

TEST_F(FavoriteSdkTest, RemovingAFavouriteToastsARemovalText)
{
    put(QStringLiteral("/docs/a.pdf"));
    put(QStringLiteral("/docs/b.pdf"));
    ASSERT_TRUE(await(NasMisc::addToShortcut(QStringLiteral("U1000"), QStringLiteral("/docs/a.pdf"))).status);
    ASSERT_TRUE(await(NasMisc::addToShortcut(QStringLiteral("U1000"), QStringLiteral("/docs"))).status);
    const auto sdk = makeSdk();
    await(sdk->refresh());
    EXPECT_TRUE(sdk->isLoaded.value());
    ASSERT_EQ(sdk->favoriteList.size(), 2);
    // The entries come in the order they were added, so the folder is second.
    EXPECT_EQ(sdk->favoriteList.at(1).filePath(), QStringLiteral("/docs"));
    EXPECT_FALSE(sdk->favoriteList.at(1).isFile());
    await(sdk->removeFavorite(sdk->favoriteList.at(0).id()));
    ASSERT_EQ(sdk->favoriteList.size(), 1);
    EXPECT_EQ(toasts, std::vector<QString> {QStringLiteral("Removed")});
    // Loads the list again, to show that the entry is gone on the device and not just in memory.
    await(sdk->getFavoriteList());
    EXPECT_EQ(sdk->favoriteList.size(), 1);
}

TEST_F(FavoriteSdkTest, AFailedRemovalShowsItsErrorAndKeepsTheEntry)
{
    put(QStringLiteral("/docs/a.pdf"));
    ASSERT_TRUE(await(NasMisc::addToShortcut(QStringLiteral("U1000"), QStringLiteral("/docs/a.pdf"))).status);
    const auto sdk = makeSdk();
    await(sdk->refresh());
    // No entry has this id, so the removal fails and the list must stay whole.
    await(sdk->removeFavorite(9999));
    EXPECT_EQ(sdk->favoriteList.size(), 1);
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_NE(toasts.front(), QStringLiteral("Removed"));
    EXPECT_NE(toasts.front(), QStringLiteral("Move success"));
}

} // namespace
