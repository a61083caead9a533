/*
 * Runs the poster page against the fake device and checks what a user would see: the body shown,
 * the tiles and their pictures, toasts and the refresh overlay. The fixture's open() builds a
 * controller and a page on top of it, and the page then loads through the event loop, so tests
 * wait for the body they need before they look at widgets. Several tests count the requests the
 * device received, which makes it matter that all loading has settled first.
 */
#include "tests/app/poster/poster_test_support.h"

#include "app/pages/poster/help_page.h"
#include "app/pages/poster/poster_page.h"
#include "app/pages/poster/poster_tiles.h"
#include "app/image_loader/image_loader.h"
#include "app/pages/poster/widget/web_picture_memo.h"
#include "app/pages/poster/widget/poster_empty_picture.h"
#include "app/pages/poster/widget/poster_picture_view.h"
#include "app/pages/poster/widget/tile_grid.h"
#include "nas_core/widgets/marquee_text.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/controller_registry.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace poster_test;

// Holds everything the page is given: the image services, the dialog host of a separate window and
// the controller registry. A test calls open() to get a page, and toasts are read back from the
// dialog host.
class PosterPageTest : public PosterTest {
protected:
    void SetUp() override
    {
        PosterTest::SetUp();
        // Fixes the language so that captions and toasts do not depend on the machine's locale.
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        if (HasFatalFailure()) {
            return;
        }
        // The memo is shared by the whole process, so what an earlier test left there would change
        // which pictures this one loads.
        WebPictureMemo::clear();
        ImageLoader::Services loading;
        // The account is looked up when the loader asks, not now, so it follows a later change of
        // login.
        loading.account = [this] { return ImageAccount {device.options().serial, repository->uname()}; };
        loading.diskRoot = cache.path();
        images.images = std::make_shared<ImageLoader>(loading);
        images.uname = [this] { return repository->uname(); };
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        dialogs = DialogHost::install(window.get());
        window->show();
    }

    QString toastText() const
    {
        // No toast on screen gives an empty string, which is what the tests poll for.
        const QLabel* shown = dialogs->toasts()->current();
        return shown != nullptr ? shown->text() : QString();
    }
    // The page goes first because it was built on the registry, the images and the dialogs. The
    // base fixture goes last, since the image callbacks read its device and repository.
    void TearDown() override
    {
        page.reset();
        registry.clear();
        images = {};
        window.reset();
        PosterTest::TearDown();
    }

    PosterPage& open()
    {
        RouteContext context;
        context.controllers = &registry;
        context.dialogs = dialogs;
        // The registry keeps the controller alive too, so dropping the page alone does not end it.
        auto controller = registry.put(std::make_shared<PosterWallSdk>(services()));
        page = std::make_unique<PosterPage>(context, controller, images);
        page->resize(1400, 900);
        page->show();
        return *page;
    }

    // True when every picture drawn so far has been shown or given up.
    static bool picturesSettled(const QWidget& shown)
    {
        // Anything but loading counts as settled, including a view that has not started, and a
        // page without pictures passes as well. Callers that need pictures must count them
        // separately.
        for (const PosterPictureView* view : shown.findChildren<PosterPictureView*>()) {
            if (view->state() == PosterPictureView::State::loading) {
                return false;
            }
        }
        return true;
    }

    // A new folder for each test, so pictures come from the device and not from an earlier test's
    // disk cache.
    QTemporaryDir cache;
    PosterImages images;
    std::unique_ptr<QWidget> window;
    DialogHost* dialogs = nullptr;
    ControllerRegistry registry;
    std::unique_ptr<PosterPage> page;
};

// Shows that the size of the window affects layout only. Every picture has to be loaded before the
// count is taken, or a tile coming into view during a resize would add a request.
TEST_F(PosterPageTest, TheWallShowsAfterOneLoadAndAResizeSendsNothing)
{
    PosterPage& shown = open();
    EXPECT_EQ(shown.bodyName(), QStringLiteral("loading"));
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("wall"); }));
    ASSERT_TRUE(waitUntil([this] {
        return requestsTo("getTagList") == 1 && requestsTo("getFilmList") == 5 && requestsTo("getFilmsDetail") == 5;
    }));
    settleFor();
    // Every tile drawn once (pictures load as tiles come on screen), then back to the first size.
    shown.resize(1400, 6000);
    // Stricter than picturesSettled: a view that has not begun to load fails the check too. The
    // repaint makes tiles that have just come on screen ask for their pictures.
    ASSERT_TRUE(waitUntil([&shown] {
        shown.repaint();
        for (const PosterPictureView* view : shown.findChildren<PosterPictureView*>()) {
            if (view->state() != PosterPictureView::State::shown && view->state() != PosterPictureView::State::failed) {
                return false;
            }
        }
        return true;
    }));
    shown.resize(1400, 900);
    settleFor();
    // The baseline is taken after the return to the first size has settled, so it includes every
    // request the loading made.
    const auto sent = device.requestCount();
    shown.resize(900, 700);
    shown.resize(1600, 1000);
    settleFor();
    EXPECT_EQ(device.requestCount(), sent) << "a resize sends nothing: " << device.requests().back().path;
    const auto tiles = shown.findChildren<FilmTile*>();
    // 8 + 12 + 5 + 12 makes 37 tiles; the rows show only the first part of longer lists.
    EXPECT_EQ(tiles.size(), 8 + 12 + 5 + 12) << "watching 8 of 17, recent 12 of 25, 5 favourites, 12 of 13 recommended";
    EXPECT_NE(shown.findChild<QToolButton*>(QStringLiteral("language")), nullptr) << "the administrator's control";
}

TEST_F(PosterPageTest, AnEmptyLibraryInvitesAndAFailedLoadOffersARetry)
{
    // The catalogue is emptied before the page opens, so the first load already finds nothing.
    library->catalog().clear();
    PosterPage& shown = open();
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("empty"); }));
    const auto* picture = shown.findChild<PosterEmptyPicture*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible()) << "the empty library's picture over its invitation";
    // Drops the page and its controller so that the next open() starts with a first load. The
    // references taken from the first page are dead from here on.
    page.reset();
    registry.clear();

    device.misbehave(PathPattern::exact("/orvanas/moviewall/getFilmList"),
        Misbehaviour {Misbehaviour::Kind::answer, {}, 0, 500, "oops", "text/plain"});
    PosterPage& failing = open();
    ASSERT_TRUE(waitUntil([&failing] { return failing.bodyName() == QStringLiteral("error"); }));
    device.behave();
    // The catalogue was cleared above, so the device gets a fresh library; with the old one the
    // retry would end at the empty body and not at the wall.
    library.reset();
    library.emplace(device, 10);
    auto retrying = failing.loadData();
    // Waiting for the load itself means the body can be checked at once, without polling.
    await(std::move(retrying));
    EXPECT_EQ(failing.bodyName(), QStringLiteral("wall"));
}

TEST_F(PosterPageTest, TilesShowTheirPicturesAndTheRowsFitTheWindow)
{
    PosterPage& shown = open();
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("wall"); }));
    settleFor();
    ASSERT_TRUE(waitUntil([&shown] {
        int pictures = 0;
        for (const PosterPictureView* view : shown.findChildren<PosterPictureView*>()) {
            pictures += view->state() == PosterPictureView::State::shown ? 1 : 0;
        }
        // Asking for at least four shown pictures is what gives the second condition its meaning,
        // since it is also true before any picture has been drawn.
        return pictures >= 4 && picturesSettled(shown);
    })) << "the watching row's backdrops from the device";
    for (const int width : {1400, 1000, 700}) {
        shown.resize(width, 900);
        settleFor();
        for (const FilmTile* tile : shown.findChildren<FilmTile*>()) {
            // Tiles sit inside nested widgets, so their position is converted to the page's
            // coordinates before it is compared with the page's width.
            const QRect placed(tile->mapTo(&shown, QPoint(0, 0)), tile->size());
            EXPECT_LE(placed.right(), width) << "width " << width << ": " << tile->caption().toStdString();
        }
    }
    const auto* watching = shown.findChild<QWidget*>(QStringLiteral("row0"))->findChild<TileGrid*>();
    ASSERT_NE(watching, nullptr);
    // A 1,400 window keeps four to the line by shrinking them, in the Part's shape; wider ones
    // show them at their full size; far narrower ones wrap.
    const int narrow = 1400 - 2 * 46 - 2 * 16;
    // The width left is 1400 - 92 - 32 = 1276. Four full tiles need 4 * 330 + 3 * 20 = 1380, so
    // they fit only when shrunk to 304 or less.
    EXPECT_EQ(watching->columnsAt(narrow), 4);
    const QSize shrunk = watching->tileSizeAt(narrow);
    EXPECT_LE(4 * shrunk.width() + 3 * 20, narrow);
    EXPECT_LT(shrunk.width(), 330);
    // Shrinking keeps the shape of 330 by 200, a ratio of 1.65; the tolerance covers rounding to
    // whole pixels.
    EXPECT_NEAR(qreal(shrunk.width()) / shrunk.height(), 330.0 / 200.0, 0.02);
    EXPECT_EQ(watching->columnsAt(2000), 4);
    EXPECT_EQ(watching->tileSizeAt(2000), QSize(330, 200));
    // Three full tiles would need 3 * 330 + 2 * 20 = 1030, so at 700 the row both wraps and
    // shrinks its tiles.
    EXPECT_EQ(watching->columnsAt(700), 3);
    EXPECT_EQ(watching->columnsAt(100), 1);
    // A single column still shrinks below the full 330 so as not to stick out.
    EXPECT_LE(watching->tileSizeAt(100).width(), 100);
}

TEST_F(PosterPageTest, LongCaptionsRunWhileHovered)
{
    PosterPage& shown = open();
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("wall"); }));
    settleFor();
    int running = 0;
    int still = 0;
    for (FilmTile* tile : shown.findChildren<FilmTile*>()) {
        // The event is sent directly and handled before sendEvent returns, so the hover state can
        // be checked at once without a real pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(tile, &enter);
        EXPECT_TRUE(tile->isHovered());
        // The rule is checked one way only: a caption of nine characters or fewer must not run,
        // while a longer one without a marquee is simply counted as still.
        const bool shortCaption = tile->caption().size() <= 9;
        if (tile->marquee() != nullptr) {
            ++running;
            EXPECT_FALSE(shortCaption) << tile->caption().toStdString();
            EXPECT_TRUE(tile->caption().startsWith(tile->marquee()->text()) || tile->marquee()->text() == tile->caption());
        } else {
            ++still;
        }
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(tile, &leave);
        // The marquee exists only during the hover and is gone as soon as the pointer leaves.
        EXPECT_EQ(tile->marquee(), nullptr);
    }
    EXPECT_GT(running, 0);
    EXPECT_GT(still, 0) << "short titles and watching films without an episode stay still";
}

TEST_F(PosterPageTest, ASeriesThatCannotPlayToasts)
{
    PosterPage& shown = open();
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("wall"); }));
    settleFor();
    // The answer is a success with an empty list, so the request works but leaves nothing to play.
    device.misbehave(PathPattern::exact("/orvanas/moviewall/getPackInfo"),
        Misbehaviour::statusAnswer(200, R"({"status":true,"msg":"","data":[]})"));
    const auto& records = shown.controller().watchingRecordList.values();
    const auto series = std::find_if(records.begin(), records.end(),
        [](const SdkFilmsDetailList& film) { return film.ftype() == 10; });
    ASSERT_NE(series, records.end());
    // Tiles stand in the order of the controller's records, so the record's index also finds its
    // tile. The row shows only part of a long list, which is why the index is checked against the
    // number of tiles first.
    const auto position = static_cast<qsizetype>(series - records.begin());
    const auto tiles = shown.findChild<QWidget*>(QStringLiteral("row0"))->findChildren<FilmTile*>();
    ASSERT_GT(tiles.size(), position);
    Q_EMIT tiles.at(position)->clicked();
    ASSERT_TRUE(waitUntil([this] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), nas_file_manager::t().common().playError());
}

// A refresh during scraping must be turned down and undone completely: a toast explains it, the
// overlay is hidden, the button works again and the library is not asked to check for anything.
TEST_F(PosterPageTest, RefreshWhileScrapingToastsAndClosesTheOverlay)
{
    library->catalog().setSourceStatus("/Movies", 1);
    PosterPage& shown = open();
    ASSERT_TRUE(waitUntil([&shown] { return shown.bodyName() == QStringLiteral("wall"); }));
    await(shown.controller().getScrapeList());
    clock.advance(5000ms);
    // The click has to wait until the controller lists a source as being scraped; before that it
    // would be an ordinary refresh.
    ASSERT_TRUE(waitUntil([&shown] { return !shown.controller().scrapingList.isEmpty(); }));
    auto* refresh = shown.findChild<QToolButton*>(QStringLiteral("refresh"));
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    ASSERT_TRUE(waitUntil([this] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), nas_file_manager::t().poster().scrapingInProgress());
    EXPECT_FALSE(shown.findChild<QLabel*>(QStringLiteral("refreshMovie"))->isVisible()) << "the overlay closed";
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(library->checkScrapeCount(), 0);
}

// The help page needs no controller and no dialogs, so an empty route context is enough to build
// it.
TEST_F(PosterPageTest, TheHelpPageShowsTheTips)
{
    RouteContext context;
    HelpPage help(context);
    help.resize(1250, 720);
    help.show();
    QStringList texts;
    for (const QLabel* label : help.findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains(nas_file_manager::t().poster().tipsAndTricks()));
    EXPECT_NE(help.findChild<QToolButton*>(QStringLiteral("back")), nullptr);
}

} // namespace
