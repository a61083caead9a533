/*
 * Checks how recent-history records become painted tiles and which warning is shown before search
 * results are deleted. Records are built from JSON in memory; RecentRowGeometry::of lays out their
 * tiles, and a tile then goes with its record to RecentRowDelegate, which picks the title and the
 * image to ask for. Tests that compare translated texts set the app's locale first, because that
 * locale is shared by the whole process.
 */
#include "app/pages/recent/recent_row_delegate.h"
#include "app/pages/recent/recent_row_geometry.h"
#include "app/pages/search/search_actions.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// Builds one record of type 4, the picture group, with paths /p/0.jpg, /p/1.jpg and so on, so a
// picture's number matches the number in its path. A count of 0 gives an empty array, not a
// missing pictureL.
SdkRecentHistoryItem pictures(int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(Json {{"absolute_path", "/p/" + std::to_string(i) + ".jpg"}, {"path_uname", "U1000"}, {"has_livp", false}});
    }
    return SdkRecentHistoryItem(Json {{"type", 4}, {"history_id", 1}, {"pictureL", list}});
}

struct GridCase {
    const char* name;
    int pictures;
    std::vector<int> shownPictures; // -1: the tile that opens the rest
    std::vector<int> previewIndexes;
};

class RecentGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(RecentGrid, ShowsUpToSixTilesAndOpensThePreviewAtTheTappedPicture)
{
    const GridCase& grid = GetParam();
    const RecentRowGeometry shape = RecentRowGeometry::of(pictures(grid.pictures), 900);
    std::vector<int> shown;
    std::vector<int> indexes;
    for (const RecentRowGeometry::Tile& tile : shape.tiles) {
        shown.push_back(tile.picture);
        indexes.push_back(tile.previewIndex);
        // The height is the width divided by 0.8 and cut down to a whole number: a tile 101 wide
        // is 126 high, not 126.25.
        EXPECT_EQ(tile.box.height(), static_cast<int>(tile.box.width() / 0.8));
    }
    EXPECT_EQ(shown, grid.shownPictures);
    EXPECT_EQ(indexes, grid.previewIndexes);
    // The case without pictures has no last tile, and back() on an empty list is undefined.
    if (!shape.tiles.isEmpty()) {
        EXPECT_EQ(shape.tileAt(shape.tiles.back().box.center()), static_cast<int>(shape.tiles.size()) - 1);
    }
}

// Six pictures fill six tiles. With seven, the first five keep their tiles and the sixth tile,
// marked -1, stands for the rest; its preview starts at index 5, the first picture without a tile
// of its own.
INSTANTIATE_TEST_SUITE_P(Pictures, RecentGrid,
    ::testing::Values(GridCase {"six", 6, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
        GridCase {"seven", 7, {0, 1, 2, 3, 4, -1}, {0, 1, 2, 3, 4, 5}},
        GridCase {"none", 0, {}, {}}),
    [](const ::testing::TestParamInfo<GridCase>& named) { return std::string(named.param.name); });

TEST(RecentRow, AnUnknownTypeShowsAVideoTileWithoutATitle)
{
    // The record does carry a file name, so the empty title below comes from the type and not from
    // missing data.
    const SdkRecentHistoryItem odd(Json {{"type", 3}, {"history_id", 9}, {"file_name", "x.mp4"}});
    const RecentRowGeometry shape = RecentRowGeometry::of(odd, 900);
    ASSERT_EQ(shape.tiles.size(), 1);
    EXPECT_EQ(shape.tiles.front().box.size(), QSize(RecentRowGeometry::videoWidth, RecentRowGeometry::videoHeight));
    EXPECT_TRUE(RecentRowDelegate::titleOf(odd).isEmpty());
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    // The title counts all seven pictures, though the grid shows five of them and the tile for the
    // rest.
    EXPECT_EQ(RecentRowDelegate::titleOf(pictures(7)), QStringLiteral("7images"));
}

// The tiles are larger than a list's icon: videos and pictures ask for the larger thumbnail,
// GIFs for the file itself.
TEST(RecentRow, TilesAskForTheLargerThumbnailAndGifsForTheFile)
{
    const SdkRecentHistoryItem video(
        Json {{"type", 5}, {"history_id", 3}, {"absolute_path", "/v/clip.mp4"}, {"path_uname", "U1000"}, {"file_name", "clip.mp4"}});
    const RecentRowGeometry videoShape = RecentRowGeometry::of(video, 900);
    ASSERT_EQ(videoShape.tiles.size(), 1);
    const EntryImage videoImage = RecentRowDelegate::imageOf(video, videoShape.tiles.front());
    EXPECT_EQ(videoImage.source.path, QStringLiteral("/v/clip.mp4"));
    EXPECT_EQ(videoImage.source.owner, QStringLiteral("U1000"));
    EXPECT_EQ(videoImage.source.quality, ImageQuality::high);

    const Json list = Json::array({Json {{"absolute_path", "/p/a.jpg"}, {"path_uname", "U1000"}},
        Json {{"absolute_path", "/p/b.gif"}, {"path_uname", "U1000"}}});
    const SdkRecentHistoryItem group(Json {{"type", 4}, {"history_id", 4}, {"pictureL", list}});
    const RecentRowGeometry groupShape = RecentRowGeometry::of(group, 900);
    ASSERT_EQ(groupShape.tiles.size(), 2);
    // The two pictures belong to one group and differ in their path alone, so the quality is
    // chosen for each tile.
    EXPECT_EQ(RecentRowDelegate::imageOf(group, groupShape.tiles.at(0)).source.quality, ImageQuality::high);
    EXPECT_EQ(RecentRowDelegate::imageOf(group, groupShape.tiles.at(1)).source.quality, ImageQuality::origin);
}

TEST(SearchDeletion, AUsbResultGetsTheDeletionWarningNotTheRecycleBinsPromise)
{
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    const auto& common = nas_file_manager::t().common();
    const SdkSearchFileItem own(Json {{"absolute_path", "/a.txt"}, {"is_usb", false}});
    const SdkSearchFileItem usb(Json {{"absolute_path", "/sdb1/b.txt"}, {"is_usb", true}});
    EXPECT_EQ(SearchActions::deletionContent({own}), common.carefullyDelete());
    EXPECT_EQ(SearchActions::deletionContent({own, usb}), common.fileDeletion());
}

} // namespace
