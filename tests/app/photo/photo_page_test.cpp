// The timeline page offscreen against the fake device: what shows when, clicks on tiles, day
// headers and the hover square, the phone filter, and what the tiles paint.
#include "tests/app/photo/photo_test_support.h"

#include "app/pages/photo/grouped_grid_view.h"
#include "app/pages/photo/machine_widget.h"
#include "app/pages/photo/photo.h"
#include "app/pages/photo/photo_empty_widget.h"
#include "app/pages/photo/photo_item_remote.h"
#include "app/pages/photo/photo_solid_button.h"
#include "app/pages/photo/photo_tab_bar.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "tests/support/fake_device/misbehaviour.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using namespace photo_test;

class PhotoPageTest : public PhotoTest {
protected:
    void TearDown() override
    {
        // The page was created with the window as its parent, so the pointer is only dropped here.
        // The window goes before the registry and the device, because the page uses both while it
        // lives.
        page = nullptr;
        window.reset();
        registry.clear();
        PhotoTest::TearDown();
    }

    // Three days: 3 May (two photos), 2 May (a video of 5 s), 1 May (a live photo).
    void putThreeDays()
    {
        // Five files make four entries: the .mov joins the .jpg of the same name as its live clip.
        // In the grid the headers stand at rows 0, 3 and 5, and the tiles at 1, 2, 4 and 6.
        putPhoto(QStringLiteral("/Pixel 7/IMG_3.jpg"), at(3, 10));
        putPhoto(QStringLiteral("/Pixel 7/IMG_4.jpg"), at(3, 9));
        putPhoto(QStringLiteral("/Pixel 7/IMG_2.mp4"), at(2, 10));
        putPhoto(QStringLiteral("/iPhone/LIVE_1.jpg"), at(1, 10));
        putPhoto(QStringLiteral("/iPhone/LIVE_1.mov"), at(1, 10));
    }

    // Opens the page with recorders in place of the preview and the download, then waits for the
    // first load. Files must be put on the device before this call to be part of that load.
    void openPage()
    {
        window = std::make_unique<QWidget>();
        window->resize(1250, 760);
        host = DialogHost::install(window.get());
        RouteContext context;
        context.controllers = &registry;
        context.dialogs = host;
        Photo::Services services;
        services.openPreview = [this](QList<SdkPhotoRemote> list, int index) {
            previewed = pathsOf(list);
            previewIndex = index;
        };
        // The `co_return` makes this lambda a coroutine, which its task return type needs; it
        // finishes without waiting for anything.
        services.actions.downloadBatch = [this](QList<DownloadItem> items) -> QCoro::Task<> {
            for (const DownloadItem& item : items) {
                downloads.append(item.path);
            }
            co_return;
        };
        services.country = [] { return QStringLiteral("ZH"); };
        page = new Photo(context, window.get(), std::move(services));
        page->setGeometry(0, 0, 1250, 760);
        window->show();
        waitIdle();
    }

    void waitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(page != nullptr && !page->isLoading(), 5000);
        // Lets events queued by the end of the load be handled before a test looks at the widgets.
        QCoreApplication::processEvents();
    }

    // The row of the grid showing `path`.
    int rowOf(const QString& path) const
    {
        // Grid rows include the day headers, so a photo's index in the list is not its grid row.
        // The search skips headers and compares the path of the photo each tile points at; -1
        // means that the path is not listed.
        const auto grouped = page->photos().groupList.value();
        for (qsizetype row = 0; row < grouped->size(); ++row) {
            const auto position = grouped->at(row);
            if (!position.isHeader() && position.group >= 0 && grouped->photos().at(position.row).absolutePath() == path) {
                return static_cast<int>(row);
            }
        }
        return -1;
    }

    // The default point lies clear of the hover square, so it hits the tile itself. A failed
    // assertion here leaves only this helper: the click is not made, but the calling test goes on.
    void clickTile(const QString& path, QPoint inTile = QPoint(80, 80))
    {
        const int row = rowOf(path);
        ASSERT_GE(row, 0) << path.toStdString();
        page->clickRow(row, inTile);
    }

    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    Photo* page = nullptr;
    QStringList previewed;
    int previewIndex = -1;
    QStringList downloads;
};

TEST_F(PhotoPageTest, AnEmptyDeviceShowsTheEmptyViewOnlyOnceTheRefreshEnded)
{
    // The page is built by hand because `openPage` waits for the load to end, which cannot happen
    // while the gate holds the index answer.
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::exact("/orvanas/dcim/getAlbumSlimAll"), Misbehaviour::holdUntilOpened(gate));
    window = std::make_unique<QWidget>();
    host = DialogHost::install(window.get());
    RouteContext context;
    context.controllers = &registry;
    context.dialogs = host;
    page = new Photo(context, window.get());
    window->show();
    // Once the gate holds a request the refresh is surely under way, so the checks below see the
    // page in the middle of loading.
    QTRY_COMPARE_WITH_TIMEOUT(gate->held(), 1, 5000);
    EXPECT_TRUE(page->isLoading());
    // With nothing loaded yet, neither body may show: the empty view would claim that there are no
    // photos before the device has answered.
    EXPECT_NE(page->shownBody(), page->emptyView());
    EXPECT_NE(page->shownBody(), page->grid());
    gate->open();
    waitIdle();
    EXPECT_EQ(page->shownBody(), page->emptyView());
}

TEST_F(PhotoPageTest, ThreeDaysShowInTheGridAndTheEmptyViewNamesTheChineseCode)
{
    putThreeDays();
    openPage();
    EXPECT_EQ(page->shownBody(), page->grid());
    EXPECT_EQ(page->photos().groupList.value()->groups().size(), 3u);
    // Three day headers and four entries give seven rows.
    EXPECT_EQ(page->grid()->model()->rowCount(), 3 + 4);
    // The code image follows the country service, which `openPage` sets to "ZH".
    EXPECT_EQ(page->emptyView()->codeImage(), QStringLiteral("morvek/icon_mor_vek_download_cn"));
}

TEST_F(PhotoPageTest, ATileOpensThePreviewAtItsPlaceInTheWholeList)
{
    putThreeDays();
    openPage();
    clickTile(QStringLiteral("/Photos/iPhone/LIVE_1.jpg"));
    // The preview receives the whole list, not just the tile's day, and the index counts photos
    // without headers: the tile in grid row 6 is photo 3.
    EXPECT_EQ(previewed, QStringList({"/Photos/Pixel 7/IMG_3.jpg", "/Photos/Pixel 7/IMG_4.jpg",
                             "/Photos/Pixel 7/IMG_2.mp4", "/Photos/iPhone/LIVE_1.jpg"}));
    EXPECT_EQ(previewIndex, 3);
}

TEST_F(PhotoPageTest, TheHoverSquareSelectsTheTileAndTheLastDeselectedTileLeavesSelectMode)
{
    putThreeDays();
    openPage();
    EXPECT_TRUE(page->downloadButton()->isHidden());
    // Outside select mode a click on the square turns the mode on and selects the tile in one
    // step, without opening the preview.
    clickTile(QStringLiteral("/Photos/Pixel 7/IMG_4.jpg"), QPoint(12, 12));
    EXPECT_TRUE(page->photos().isCreateAlbum());
    EXPECT_EQ(page->photos().selectedPaths.value(), QSet<QString>({"/Photos/Pixel 7/IMG_4.jpg"}));
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_FALSE(page->downloadButton()->isHidden());
    EXPECT_FALSE(page->cancelButton()->isHidden());

    // In select mode the square is a tile like any other place.
    clickTile(QStringLiteral("/Photos/Pixel 7/IMG_4.jpg"), QPoint(12, 12));
    // This click removed the last selected path, and an empty selection ends select mode and hides
    // the buttons again.
    EXPECT_FALSE(page->photos().isCreateAlbum());
    EXPECT_TRUE(page->photos().selectedPaths.value().isEmpty());
    EXPECT_TRUE(page->downloadButton()->isHidden());
}

TEST_F(PhotoPageTest, ADayHeadersBoxSelectsTheWholeDayThenNone)
{
    putThreeDays();
    openPage();
    page->photos().setCreateAlbum();
    // In select mode a click in the middle of a tile selects it instead of opening the preview.
    clickTile(QStringLiteral("/Photos/Pixel 7/IMG_3.jpg"));
    // Row 0 is the header of 3 May and the point lies on its box. One of the day's two photos is
    // selected, so the click adds the other.
    page->clickRow(0, QPoint(9, 17)); // partly selected: all of it
    EXPECT_EQ(page->photos().selectedPaths.value(), QSet<QString>({"/Photos/Pixel 7/IMG_3.jpg", "/Photos/Pixel 7/IMG_4.jpg"}));
    EXPECT_EQ(page->photos().selectedCountOf(0), 2);
    page->clickRow(0, QPoint(9, 17)); // all selected: none, and select mode ends
    EXPECT_TRUE(page->photos().selectedPaths.value().isEmpty());
    EXPECT_FALSE(page->photos().isCreateAlbum());
}

TEST_F(PhotoPageTest, ARefreshInSelectModeEndsItFirst)
{
    putThreeDays();
    openPage();
    page->photos().setCreateAlbum();
    clickTile(QStringLiteral("/Photos/Pixel 7/IMG_3.jpg"));
    page->refresh();
    // Checked before any waiting: the mode and the selection are gone as soon as `refresh`
    // returns, not when the answer arrives.
    EXPECT_FALSE(page->photos().isCreateAlbum());
    EXPECT_TRUE(page->photos().selectedPaths.value().isEmpty());
    // Lets the started load finish before the teardown takes the page and the device away.
    waitIdle();
}

TEST_F(PhotoPageTest, DownloadingALivePhotoAsksForItsClip)
{
    putThreeDays();
    openPage();
    page->photos().setCreateAlbum();
    // The live photo is clicked first on purpose, to show that the downloads come in list order
    // and not in click order.
    clickTile(QStringLiteral("/Photos/iPhone/LIVE_1.jpg"));
    clickTile(QStringLiteral("/Photos/Pixel 7/IMG_3.jpg"));
    page->downloadButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(downloads.size(), 2, 5000);
    // Just the live entry gets the ".livp.mov" ending, which asks for its clip; the plain photo
    // keeps its path.
    EXPECT_EQ(downloads, QStringList({"/Photos/Pixel 7/IMG_3.jpg", "/Photos/iPhone/LIVE_1.jpg.livp.mov"}));
    EXPECT_TRUE(page->photos().isCreateAlbum()); // the selection stays
}

TEST_F(PhotoPageTest, ChoosingAPhoneClosesOnlyTheFiltersPopUp)
{
    putThreeDays();
    openPage();
    // The phone list has its own request and is waited for by itself. The three entries are "ALL"
    // and the two phones.
    QTRY_COMPARE_WITH_TIMEOUT(page->photos().machineList.value().size(), 3, 5000);
    page->photos().setCreateAlbum();
    clickTile(QStringLiteral("/Photos/iPhone/LIVE_1.jpg"));
    // A second dialog is open at the same time, so closing every dialog, or merely the topmost
    // one, instead of the menu by its tag would show up.
    host->show(QStringLiteral("other"), [] { return new QLabel(QStringLiteral("another dialog")); });
    page->machineFilter()->openMenu();
    ASSERT_TRUE(host->isOpen(MachineWidget::menuTag));
    const auto items = host->content(MachineWidget::menuTag)->findChildren<MachineItemWidget*>();
    ASSERT_EQ(items.size(), 3);
    // The entry named "ALL" is shown in the interface language, while a phone shows its own name.
    EXPECT_EQ(items.at(0)->shownText(), QStringLiteral("All"));
    EXPECT_EQ(items.at(2)->shownText(), QStringLiteral("iPhone"));
    QTest::mouseClick(items.at(2), Qt::LeftButton);

    EXPECT_FALSE(host->isOpen(MachineWidget::menuTag));
    EXPECT_TRUE(host->isOpen(QStringLiteral("other")));
    EXPECT_EQ(page->machineFilter()->shownText(), QStringLiteral("iPhone"));
    waitIdle();
    EXPECT_EQ(pathsOf(page->photos().photoList.values()), QStringList({"/Photos/iPhone/LIVE_1.jpg"}));
    // The last index request carries the chosen phone, so the device does the filtering.
    EXPECT_EQ(indexRequests().back().queryValue("model"), std::optional<std::string>("iPhone"));
    // The choice keeps select mode and what is still listed of the selection.
    EXPECT_TRUE(page->photos().isCreateAlbum());
    // The selected photo belongs to the chosen phone and is listed again, so it survives the
    // reload.
    EXPECT_EQ(page->photos().selectedPaths.value(), QSet<QString>({"/Photos/iPhone/LIVE_1.jpg"}));
}

TEST_F(PhotoPageTest, TheVideosTabShowsOnlyVideos)
{
    putThreeDays();
    openPage();
    // The button's place and the type differ: the button at index 1 stands for type 2, the videos.
    page->tabBar()->tab(1)->click();
    waitIdle();
    EXPECT_EQ(pathsOf(page->photos().photoList.values()), QStringList({"/Photos/Pixel 7/IMG_2.mp4"}));
    EXPECT_EQ(page->photos().typeIndex.value(), 2);
}

TEST(PhotoItemRemote, BadgesAndThumbnails)
{
    using Json = nlohmann::ordered_json;
    const auto video = [](qint64 seconds) {
        return SdkPhotoRemote(Json {{"absolute_path", "/v.mp4"}, {"file_type", "VIDEO"}, {"duration", seconds}});
    };
    EXPECT_EQ(PhotoItemRemote::durationText(video(5)), QStringLiteral("00:05"));
    // Minutes do not roll over into hours: 3725 s is 62 * 60 + 5.
    EXPECT_EQ(PhotoItemRemote::durationText(video(3725)), QStringLiteral("62:05"));
    // A negative duration is shown as zero.
    EXPECT_EQ(PhotoItemRemote::durationText(video(-7)), QStringLiteral("00:00"));
    const SdkPhotoRemote gif(Json {{"absolute_path", "/a/Funny.GIF"}, {"file_type", "PIC"}});
    const SdkPhotoRemote jpeg(Json {{"absolute_path", "/a/b.jpg"}, {"file_type", "PIC"}});
    // Both records are of type PIC, so the path's ending makes the difference, and it counts in
    // capitals too.
    EXPECT_EQ(PhotoItemRemote::imageOf(gif, QSize(160, 160), 1).source.quality, ImageQuality::normal);
    EXPECT_EQ(PhotoItemRemote::imageOf(jpeg, QSize(160, 160), 1).source.quality, ImageQuality::high);
    EXPECT_EQ(PhotoItemRemote::imageOf(jpeg, QSize(160, 160), 1).source.owner, QString());
    // The badge of 22 pixels keeps 6 from the top and the right edge: 160 - 6 - 22 = 132.
    EXPECT_EQ(PhotoItemRemote::liveBadgeRect(QSize(160, 160)), QRect(132, 6, 22, 22));
    EXPECT_EQ(PhotoItemRemote::hit(QSize(160, 160), QPoint(20, 20), false), PhotoItemRemote::Part::hoverSquare);
    // The last argument stands for select mode, in which the same point counts as the tile.
    EXPECT_EQ(PhotoItemRemote::hit(QSize(160, 160), QPoint(20, 20), true), PhotoItemRemote::Part::tile);
    EXPECT_EQ(PhotoItemRemote::hit(QSize(160, 160), QPoint(80, 80), false), PhotoItemRemote::Part::tile);
}

} // namespace
