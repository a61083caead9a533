// The recent, favourites, recycle bin and search pages in the home window of the smallest size,
// signed in to the fake device: what opens from them, what the bin shows without a refresh, and
// that their buttons, titles and scroll bars fit.
#include "tests/app/home/home_test_support.h"

#include "app/pages/favorite/favorite_page.h"
#include "app/pages/file/file_events.h"
#include "app/pages/file_lists/fill_button.h"
#include "app/pages/file_lists/list_rows_view.h"
#include "app/pages/home/home.h"
#include "app/pages/preview/preview_page.h"
#include "app/pages/recent/recent_page.h"
#include "app/pages/recent/recent_row_geometry.h"
#include "app/pages/search/search_actions.h"
#include "app/pages/search/search_page.h"
#include "app/pages/search/search_sdk.h"
#include "app/pages/trash/trash_page.h"
#include "app/util/app_language.h"
#include "app/util/file_open/doc_file_download.h"
#include "nas_core/widgets/min_size.h"
#include "nas_core/widgets/refresh_button_widget.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "tests/support/fake_device/history_endpoints.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace home_test;

// Drives the pages through the handlers a user's clicks would reach, then checks the page models,
// the open dialogs and the URLs handed to the desktop. Test data goes into the fake device's
// served folder, history or bin, and in most cases before the window opens, so that a page's first
// load already finds it. After sign-in a test opens /file, then either taps a side entry and takes
// the page of the same index from Home, or pushes the search route. Loads end after the call that
// starts them, so each check first polls the model and lets the window go idle.
class FileListsWindowTest : public HomeTest {
protected:
    void put(const QString& devicePath, const QByteArray& bytes = QByteArrayLiteral("x"))
    {
        const QString local = device.rootPath() + devicePath;
        // QFile creates a missing file but not its missing parent folders, so without this the
        // open below would fail for a path such as /Pictures/cat.jpg.
        QDir().mkpath(QFileInfo(local).path());
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Null unless the router's current page is a Home. While the search page is on top this yields
    // null, so use it only with the home route showing.
    Home* home() const { return qobject_cast<Home*>(router->currentPage()); }

    // Pushes the search page, submits the text and returns the page once results are there, or
    // null when the route shows some other page. gtest's ASSERT macros need a void function, hence
    // ADD_FAILURE and the null that callers must check.
    SearchPage* search(const QString& text)
    {
        router->push(QStringLiteral("/home/search"));
        waitIdle();
        auto* page = qobject_cast<SearchPage*>(router->currentPage());
        if (page == nullptr) {
            ADD_FAILURE() << "no search page";
            return nullptr;
        }
        page->field()->setText(text);
        page->submit();
        // Waits for at least one result, so a text that matches nothing costs the full ten seconds
        // and fails here.
        EXPECT_TRUE(QTest::qWaitFor([page] { return page->sdk().list().getCount() > 0; }, 10'000));
        waitIdle();
        return page;
    }

    // Returns a copy of the first result with exactly this name. A missing one records a failure
    // and gives a default item, since a function with a return value cannot stop the test itself.
    static SdkSearchFileItem resultNamed(const SearchPage& page, const QString& name)
    {
        for (const SdkSearchFileItem& result : page.sdk().searchList()) {
            if (result.fileName() == name) {
                return result;
            }
        }
        ADD_FAILURE() << "no result " << name.toStdString();
        return SdkSearchFileItem();
    }

    bool previewOpen() const { return DialogHost::instance()->isOpen(PreviewPage::dialogTag); }
    // Waits after closing, so that a later previewOpen() reports a newly opened preview and not
    // the one just dismissed.
    void closePreview()
    {
        DialogHost::instance()->close(PreviewPage::dialogTag);
        waitIdle();
    }
};

// A document found by search opens as on the file page (fetched into the download folder and
// opened with the desktop), without asking where to download it; a picture opens the preview.
TEST_F(FileListsWindowTest, SearchOpensADocumentAndAPictureAsTheFilePageDoes)
{
    put(QStringLiteral("/Documents/Report 2024.pdf"), QByteArray(4096, 'p'));
    put(QStringLiteral("/Pictures/report cover.jpg"));
    signInAsDeviceUser();
    useStrategy();
    openWindow(QStringLiteral("/file"));
    waitIdle();
    SearchPage* page = search(QStringLiteral("report"));
    ASSERT_NE(page, nullptr);
    // Both names have to match "report" although one of them is written with a capital R, so the
    // count also shows that the search ignores case.
    ASSERT_EQ(page->sdk().list().getCount(), 2);

    const SdkSearchFileItem document = resultNamed(*page, QStringLiteral("Report 2024.pdf"));
    page->actions().click(document);
    waitIdle();
    // The fetch goes on after click() has returned, so the opened URL is polled for before
    // anything about the copy is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !openedUrls.empty(); }, 10'000));
    // The expected path comes from the same function the file page's opening uses, so the test
    // does not spell out the layout of the download folder.
    const QString copy = DocFileDownload::localCopyPath(*nas_app::LocalStorage::downloadDirectory(), OpenableFile::of(document))
                             .value_or(QString());
    EXPECT_EQ(openedUrls.back(), QUrl::fromLocalFile(copy));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(document.downloadStatus(), 1);
    EXPECT_FALSE(DialogHost::instance()->isOpen(QStringLiteral("normalDialog")));

    // The document went through click() and the picture goes through tapItem(), so both ways into
    // the actions are covered.
    page->actions().tapItem(resultNamed(*page, QStringLiteral("report cover.jpg")));
    waitIdle();
    EXPECT_TRUE(previewOpen());
    closePreview();
}

// Pictures open the preview from favourites and from the history too.
TEST_F(FileListsWindowTest, FavouritesAndRecentOpenPicturesInThePreview)
{
    put(QStringLiteral("/Pictures/cat.jpg"));
    put(QStringLiteral("/Pictures/dog.jpg"));
    HistoryEndpoints history(device);
    // Sign-in and the shortcut below use this one record, so the favourite belongs to the account
    // whose page is shown.
    const SdkUserInfo user = administrator();
    signInAsDeviceUser(user);
    useStrategy();
    // Added before the window opens, so the first load of the favourites has it. Two pictures
    // exist but one is a favourite, hence the size of 1 expected below.
    ASSERT_TRUE(await(NasMisc::addToShortcut(user.uname, QStringLiteral("/Pictures/dog.jpg"))).status);
    openWindow(QStringLiteral("/file"));
    waitIdle();

    // The tap comes before pageAt(), and the same index goes to both: 1 is the favourites page, 0
    // the recent page and 10 the bin, as the casts in these tests confirm.
    home()->onItemTap(1);
    auto* favorites = qobject_cast<FavoritePage*>(home()->pageAt(1));
    ASSERT_NE(favorites, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->sdk().isLoaded.value(); }, 10'000));
    ASSERT_EQ(favorites->sdk().favoriteList.size(), 1);
    favorites->tapItem(0);
    waitIdle();
    EXPECT_TRUE(previewOpen());
    closePreview();

    home()->onItemTap(0);
    auto* recent = qobject_cast<RecentPage*>(home()->pageAt(0));
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent->sdk().list().isLoaded.value(); }, 10'000));
    waitIdle();
    ASSERT_GE(recent->sdk().list().getCount(), 1);
    const QRect row = recent->list()->visualRect(recent->list()->model()->index(0, 0));
    // The tiles are areas within a row and not widgets, so the point to press is computed from the
    // entry and the row's real width. A width other than the one shown could put the tile's centre
    // elsewhere.
    const RecentRowGeometry shape = RecentRowGeometry::of(recent->sdk().list().data().front(), row.width());
    ASSERT_FALSE(shape.tiles.isEmpty());
    recent->pressRow(0, shape.tiles.front().box.center(), Qt::LeftButton);
    waitIdle();
    EXPECT_TRUE(previewOpen());
    closePreview();
}

// What was deleted elsewhere shows in the bin without its refresh button: when the bin is shown
// again, and, while it shows, when a deletion has ended.
TEST_F(FileListsWindowTest, TheBinShowsWhatWasDeletedMeanwhile)
{
    signInAsDeviceUser();
    useStrategy();
    openWindow(QStringLiteral("/file"));
    waitIdle();
    home()->onItemTap(10);
    auto* trash = qobject_cast<TrashPage*>(home()->pageAt(10));
    ASSERT_NE(trash, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trash->model().list().isLoaded.value(); }, 10'000));
    // The empty first load must be over before anything is seeded. Otherwise the entry seeded
    // later could arrive with that load and prove nothing about showing the bin again.
    EXPECT_EQ(trash->model().list().getCount(), 0);

    // Leaves the bin, so that the first seeding happens while another page shows.
    home()->onItemTap(2);
    waitIdle();
    {
        // The braces end the lock before the bin is shown again, so the page's new request does
        // not meet storage still held by the test.
        const auto held = device.storage().lock();
        device.storage().bin().seed(1, QStringLiteral("2026-12-20 09:30:12"));
    }
    home()->onItemTap(10);
    EXPECT_TRUE(QTest::qWaitFor([trash] { return trash->model().list().getCount() == 1; }, 10'000));

    {
        const auto held = device.storage().lock();
        device.storage().bin().seed(2, QStringLiteral("2026-12-20 09:30:12"));
    }
    // Seeding writes straight into the fake device and tells the app nothing, so the event plays
    // the end of a deletion. The counts add up: 1 entry from before and 2 new ones make the 3
    // awaited below.
    NasEventBus::fire(FileRemoveEvent({QStringLiteral("/seeded")}));
    EXPECT_TRUE(QTest::qWaitFor([trash] { return trash->model().list().getCount() == 3; }, 10'000));
}

class FileListsWindowLanguages : public FileListsWindowTest, public ::testing::WithParamInterface<const char*> {};

// In a window of the smallest size the bin's buttons (with a row selected) and its column
// titles show their whole texts, and the recent page has a single vertical scroll bar.
TEST_P(FileListsWindowLanguages, ButtonsTitlesAndScrollBarsFitTheSmallestWindow)
{
    // Twelve clips make the history long enough that the recent list has to scroll, which the
    // check of its scroll bar further down relies on.
    for (int i = 0; i < 12; ++i) {
        put(QStringLiteral("/Videos/clip-%1.mp4").arg(i));
    }
    HistoryEndpoints history(device);
    {
        const auto held = device.storage().lock();
        device.storage().bin().seed(3, QStringLiteral("2026-12-20 09:30:12"));
    }
    signInAsDeviceUser();
    useStrategy();
    openWindow(QStringLiteral("/file"));
    // The language changes after the window is built, so the texts are replaced in place. The wait
    // that follows lets the layout settle before anything is measured.
    await(restoreAppLanguage(QString::fromLatin1(GetParam())));
    waitIdle();

    home()->onItemTap(10);
    auto* trash = qobject_cast<TrashPage*>(home()->pageAt(10));
    ASSERT_NE(trash, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trash->model().list().isLoaded.value(); }, 10'000));
    // Rows are selected by their recycle_id and not by position, so the id is read from the first
    // loaded entry.
    trash->model().setSelected(trash->model().list().data().front().recycle_id(), true);
    waitIdle();
    for (QWidget* button : std::initializer_list<QWidget*> {trash->restoreButton(), trash->removeButton(),
             trash->emptyButton(), trash->refreshButton()}) {
        ASSERT_TRUE(button->isVisible());
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->metaObject()->className();
        // The visible region shrinks when a parent clips the button. One of width 90 with 20
        // pixels cut off would give a bounding width of 70 and fail, even though its own width is
        // sufficient.
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << button->metaObject()->className();
    }
    const QLabel* refreshText = trash->refreshButton()->label();
    ASSERT_NE(refreshText, nullptr);
    // The label is measured by itself, because a button as wide as its size hint does not prove
    // that the text inside has its full width.
    EXPECT_GE(refreshText->width(), refreshText->fontMetrics().horizontalAdvance(refreshText->text()));
    for (const QLabel* title : trash->columnTitles()) {
        const QString text = title->text();
        ASSERT_FALSE(text.isEmpty());
        // Titles may wrap, but only between words, so each word has to fit the width alone. A
        // title without blanks is tested as a single word.
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            EXPECT_LE(title->fontMetrics().horizontalAdvance(word), title->contentsRect().width()) << text.toStdString();
        }
        // The height the wrapped text needs at the present width must not exceed the height given,
        // or the last line would be cut.
        EXPECT_LE(title->heightForWidth(title->width()), title->height()) << text.toStdString();
        EXPECT_EQ(title->visibleRegion().boundingRect(), title->rect()) << text.toStdString();
    }
    const auto* binFrame = trash->findChild<MinSize*>();
    ASSERT_NE(binFrame, nullptr);
    EXPECT_FALSE(binFrame->verticalView()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(binFrame->scrollsHorizontally());

    home()->onItemTap(0);
    auto* recent = qobject_cast<RecentPage*>(home()->pageAt(0));
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent->sdk().list().isLoaded.value(); }, 10'000));
    waitIdle();
    const auto* frame = recent->findChild<MinSize*>();
    ASSERT_NE(frame, nullptr);
    // The list sits inside a frame that can scroll as well. The frame's bar must stay hidden while
    // the list's own one shows, or the page would have two side by side.
    EXPECT_FALSE(frame->verticalView()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(recent->list()->verticalScrollBar()->isVisible());
    EXPECT_FALSE(recent->list()->horizontalScrollBar()->isVisible());
    const QRect firstRow = recent->list()->visualRect(recent->list()->model()->index(0, 0));
    EXPECT_LE(firstRow.right(), recent->list()->viewport()->rect().right());
    // The language is a setting of the whole app and would carry over into later tests, so English
    // is put back.
    await(restoreAppLanguage(QStringLiteral("en")));
}

// Names the runs by the first letter of the tag. gtest needs distinct names, so a further language
// needs its own branch here.
INSTANTIATE_TEST_SUITE_P(Languages, FileListsWindowLanguages, ::testing::Values("en", "zh_CN"),
    [](const ::testing::TestParamInfo<const char*>& language) { return language.param[0] == 'e' ? std::string("English") : std::string("Chinese"); });

} // namespace
