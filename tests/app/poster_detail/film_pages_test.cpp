// The list and detail pages offscreen against the fake device, and (when NAS_SHOT_DIR names a
// folder) their screenshots in both languages; run those under Xvfb with QT_QPA_PLATFORM=xcb.
#include "tests/app/poster_detail/detail_test_support.h"

#include "app/pages/poster/all/all_list_page.h"
#include "app/pages/poster/all/film_grid_view.h"
#include "app/pages/poster/detail/film_detail_page.h"
#include "app/pages/poster/detail/film_meta_data_page.h"
#include "app/pages/poster/detail/pack_info_list_page.h"
#include "app/pages/poster/detail/related_movies_widget.h"
#include "app/pages/poster/dialog/dialog_tag_list_widget.h"
#include "app/pages/poster/dialog/tag_item_widget.h"
#include "app/pages/poster/tags/tags_list_page.h"
#include "app/util/app_language.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/widgets/hide_text.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QDir>
#include <QEnterEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace detail_test;
using Json = nlohmann::ordered_json;

// Gives a test a window with a dialog host and a registry holding the sdk, on top of the fake
// device from the base. Pages are built with contextWith and, when they must be visible, handed to
// show, which makes the window their owner.
class FilmPagesTest : public DetailTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the lines below already use its sdk.
        DetailTest::SetUp();
        // The tests compare English headings such as "Movies". The locale is set through a static
        // call and outlives a single test, so it is fixed again for each one.
        nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
        registry.put(sdk);
        window = std::make_unique<QWidget>();
        window->resize(1400, 900);
        host = DialogHost::install(window.get());
        // A layout constructed with a widget installs itself there and is owned by it, so the
        // pointer need not be kept.
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        // The window goes first and takes the pages inside it along; they were given a pointer to
        // the registry, which must still be filled while they are destroyed. The base ends last,
        // the reverse of SetUp.
        window.reset();
        registry.clear();
        DetailTest::TearDown();
    }

    // The context carries plain pointers to the registry and the host, so a page built from it
    // must not outlive this fixture's window and registry.
    RouteContext contextWith(QVariant arguments)
    {
        RouteContext context;
        context.controllers = &registry;
        context.dialogs = host;
        context.arguments = std::move(arguments);
        return context;
    }

    template <class Page>
    Page& show(Page* page)
    {
        // Adding the page to the layout makes it a child of the window, which then deletes it.
        // Callers pass a new page and must not delete it themselves while it has this parent.
        window->layout()->addWidget(page);
        window->show();
        // A widget added later is stacked above its siblings, so the host is raised again to keep
        // dialogs over the page.
        host->raise();
        return *page;
    }

    // Reads the catalogue directly, without a request, so changes made with replaceRecord are
    // visible if they were made before this call.
    SdkFilmsDetailList record(qint64 id)
    {
        return SdkFilmsDetailList(library->catalog().filmsDetail({id}).at(0));
    }

    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    // Set by install in SetUp; not to be used once TearDown has reset the window.
    DialogHost* host = nullptr;
};

TEST_F(FilmPagesTest, TheFavouritesListLoadsWhenShownAndCountsItsTotal)
{
    // The favourites must exist before the page is shown, since showing it loads the list.
    makeFavourites(100);
    AllListPage& page = show(new AllListPage(contextWith(2), sdk));
    // The first load brings 48 of the 100 films, so the total in the counter has to come from the
    // answer and not from the rows held.
    ASSERT_TRUE(waitUntil([&page] { return page.grid().rowCount() == 48; }));
    EXPECT_EQ(page.counterText(), QStringLiteral("0/100"));
    // Six tiles together take the viewport width rounded down to a multiple of six, less one pixel
    // per tile. With a width of 1385 that is 1385 - 5 - 6 = 1374, or 229 for a tile.
    EXPECT_EQ(page.grid().tileSize().width() * FilmGridView::columns, page.grid().viewport()->width()
        - page.grid().viewport()->width() % FilmGridView::columns - FilmGridView::columns)
        << "six tiles a row from the viewport width";
}

TEST_F(FilmPagesTest, ATagListShowsItsHeadingAndItsDialogSwitchesTheFilter)
{
    TagsListPage& page = show(new TagsListPage(
        contextWith(QVariantMap {{QStringLiteral("tagType"), 2}, {QStringLiteral("focusIndex"), -3}}), sdk));
    ASSERT_TRUE(page.isOpen());
    EXPECT_EQ(page.headingText(), QStringLiteral("Tv"));
    ASSERT_TRUE(waitUntil([&page] { return page.grid().rowCount() > 0; }));
    await(sdk->getContentTagList());
    page.openFilterDialog();
    auto* dialog = window->findChild<DialogTagListWidget*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_GE(dialog->items().size(), 5);
    // The third entry carries the same focus index that the page was opened with.
    EXPECT_EQ(dialog->entries().at(2).focusIndex, -3);
    // Sends the item's signal directly instead of simulating a click, so the test covers what
    // follows a pick and not the mouse handling.
    Q_EMIT dialog->items().at(1)->picked(1);
    // The heading changes as a result of the pick; waiting for it lets the dialog's removal be
    // checked afterwards.
    ASSERT_TRUE(waitUntil([&page] { return page.headingText() == QStringLiteral("Movies"); }));
    EXPECT_EQ(window->findChild<DialogTagListWidget*>(), nullptr) << "the dialog closed at the pick";
    for (const SdkFilmsDetailList& film : page.controller().films().data()) {
        EXPECT_NE(film.ftype(), 10);
    }
}

TEST_F(FilmPagesTest, AQualityListOpensTheQualityDialog)
{
    await(sdk->getContentTagList());
    TagsListPage& page = show(new TagsListPage(contextWith(QVariantMap {{QStringLiteral("pageType"), 1},
        {QStringLiteral("focusIndex"), 0}, {QStringLiteral("tagName"), QStringLiteral("4K")}}), sdk));
    // The heading is the tag name passed in the arguments, not a text looked up from the focus
    // index.
    EXPECT_EQ(page.headingText(), QStringLiteral("4K"));
    page.openFilterDialog();
    auto* dialog = window->findChild<DialogImageQualityWidget*>();
    ASSERT_NE(dialog, nullptr);
    // The page type chooses another dialog class here, with one item for each quality tag that the
    // sdk has loaded.
    EXPECT_EQ(dialog->items().size(), sdk->qualityTagList.size());
}

TEST_F(FilmPagesTest, TheDetailShowsTheButtonsOfItsKind)
{
    struct Case {
        qint64 id;
        bool play, episodes, detail;
    };
    // Another storage type is written to the catalogue before record(1001) reads it below. That
    // film keeps its play button but loses the detail button.
    Json onCloud = library->catalog().filmsDetail({1001}).at(0);
    onCloud["storage_type"] = "Mobile139";
    library->catalog().replaceRecord(1001, onCloud);
    // Film 1000 has play and detail, 1003 has episodes in place of play, and 1001 has play alone
    // of the three. The favourite button is required for all of them.
    for (const Case& c : {Case {1000, true, false, true}, Case {1003, false, true, true}, Case {1001, true, false, false}}) {
        // The page is never shown: its buttons must exist after construction. The unique_ptr frees
        // it at the end of each round, as no window owns it.
        auto page = std::make_unique<FilmDetailPage>(contextWith(DetailArguments::of(record(c.id), 0, FilmStatus::recent)), sdk);
        EXPECT_EQ(page->button(QStringLiteral("play")) != nullptr, c.play) << c.id;
        EXPECT_EQ(page->button(QStringLiteral("episodes")) != nullptr, c.episodes) << c.id;
        EXPECT_EQ(page->button(QStringLiteral("detail")) != nullptr, c.detail) << c.id;
        ASSERT_NE(page->button(QStringLiteral("favourite")), nullptr);
    }
}

TEST_F(FilmPagesTest, ALongOverviewIsCutWithMore)
{
    Json film = library->catalog().filmsDetail({1000}).at(0);
    // 1 << 20 is 1,048,576 characters; together with 10,000 cast names it checks that the page
    // limits what it lays out.
    film["overview"] = std::string(1 << 20, 'x');
    Json cast = Json::array();
    for (int i = 0; i < 10000; ++i) {
        cast.push_back("Name " + std::to_string(i));
    }
    film["cast"] = cast;
    // Must come before record(1000), which copies the film's data out of the catalogue.
    library->catalog().replaceRecord(1000, film);
    FilmDetailPage& page = show(new FilmDetailPage(contextWith(DetailArguments::of(record(1000), 0, FilmStatus::recent)), sdk));
    ASSERT_NE(page.overview(), nullptr);
    EXPECT_TRUE(page.overview()->isCut());
    // Allows 4000 characters and one more, however long the source text is.
    EXPECT_LE(page.overview()->text().size(), 4001);
    ASSERT_NE(page.overview()->moreAction(), nullptr);
}

TEST_F(FilmPagesTest, MetadataShowsItsPanels)
{
    // A hand-made record is enough here, since the path selects which technical data the device
    // answers with.
    SdkFilmsDetailList file(Json {{"file_id", 1}, {"title", "Two Languages"}, {"absolute_path", MediaDetailEndpoints::videoAndTwoAudio}});
    FilmMetaDataPage& page = show(new FilmMetaDataPage(contextWith(QVariantMap {{QStringLiteral("data"), QVariant::fromValue(file)}})));
    ASSERT_TRUE(waitUntil([&page] { return page.controller().state() == FilmMetaController::State::shown; }));
    EXPECT_EQ(page.panelHeadings(),
        (QStringList {QStringLiteral("General"), QStringLiteral("Video"), QStringLiteral("Audio"), QStringLiteral("Audio")}));
    SdkFilmsDetailList broken(Json {{"file_id", 2}, {"absolute_path", MediaDetailEndpoints::unreadable}});
    // This page is not added to the window, so reaching the unreadable state also shows that
    // loading does not wait for the page to be shown.
    auto failing = std::make_unique<FilmMetaDataPage>(contextWith(QVariantMap {{QStringLiteral("data"), QVariant::fromValue(broken)}}));
    ASSERT_TRUE(waitUntil([&failing] { return failing->controller().state() == FilmMetaController::State::unreadable; }));
    EXPECT_TRUE(failing->panelHeadings().isEmpty());
}

TEST_F(FilmPagesTest, EpisodesLayOutByFourteenAndKeepTheHoveredOverview)
{
    PackInfoListPage& page = show(new PackInfoListPage(
        contextWith(QVariantMap {{QStringLiteral("data"), QVariant::fromValue(record(MediaDetailEndpoints::seriesId(30)))}}), sdk));
    ASSERT_TRUE(waitUntil([&page] { return page.tiles().size() == 30; }));
    EXPECT_EQ(page.rowSizes(), (QList<int> {14, 14, 2}));
    PackInfoItemWidget* third = page.tiles().at(2);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack.
    // Both are sent directly, without moving a real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(third, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(third, &leave);
    // Read after the leave event: the overview of the last hovered episode stays instead of being
    // cleared.
    EXPECT_EQ(page.description(), third->episode().overview());
    // The space after the 3 matters, because "Episode 30" would otherwise match as well.
    EXPECT_TRUE(page.description().startsWith(QStringLiteral("Episode 3 ")));
}

TEST_F(FilmPagesTest, RelatedFilmsShowTwelveAndTheLinkFromThirteen)
{
    FilmDetailPage& page = show(new FilmDetailPage(contextWith(DetailArguments::of(record(1002), 0, FilmStatus::recent)), sdk));
    ASSERT_NE(page.related(), nullptr);
    // Waits for the page's own request to fill the clips. If the test assigned its list earlier,
    // that answer could still replace it.
    ASSERT_TRUE(waitUntil([this] { return !sdk->videoClips.isEmpty(); }));
    QList<SdkFilmsDetailList> clips;
    for (int i = 0; i < 13; ++i) {
        clips.append(record(1004 + i));
    }
    // The tiles are counted right after the assignment with no wait between, so the widget has to
    // follow the list synchronously.
    sdk->videoClips.assign(clips.mid(0, 12));
    EXPECT_EQ(page.related()->tileCount(), 12);
    EXPECT_FALSE(page.related()->showsAll());
    sdk->videoClips.assign(clips);
    EXPECT_EQ(page.related()->tileCount(), 12) << "the 13th is not shown";
    EXPECT_TRUE(page.related()->showsAll());
}

TEST_F(FilmPagesTest, TheRelatedAllLinkOpensTheRecommendedList)
{
    Router router(registry, host, window.get());
    // Without animations the router's current page and name can be read directly after a push or a
    // click.
    router.setAnimationsEnabled(false);
    window->layout()->addWidget(&router);
    // Both pages need a route: the first is pushed by the test, the second is opened by the link
    // itself.
    router.addRoutes({RouteEntry {QStringLiteral("/home/posterPage/filmDetail"), FilmDetailPage::factory()},
        RouteEntry {QStringLiteral("/home/posterPage/posterAll"), AllListPage::factory()}});
    window->show();
    router.push(QStringLiteral("/home/posterPage/filmDetail"), DetailArguments::of(record(1002), 0, FilmStatus::recent));
    auto* detailPage = qobject_cast<FilmDetailPage*>(router.currentPage());
    ASSERT_NE(detailPage, nullptr);
    ASSERT_TRUE(waitUntil([this] { return !sdk->videoClips.isEmpty(); }));
    QList<SdkFilmsDetailList> clips;
    for (int i = 0; i < 13; ++i) {
        clips.append(record(1004 + i));
    }
    sdk->videoClips.assign(clips);
    ASSERT_TRUE(detailPage->related()->showsAll());
    // Counted before the click, so that the wait below recognises the request made by the new page
    // and not an earlier one.
    const std::size_t listings = requestsTo("getFilmList");

    // Found by its object name, so renaming the button in the widget breaks this lookup while a
    // change of its text does not.
    auto* all = detailPage->related()->findChild<QPushButton*>(QStringLiteral("all"));
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton);
    ASSERT_EQ(router.currentName(), QStringLiteral("/home/posterPage/posterAll"));
    EXPECT_EQ(router.currentContext()->arguments, QVariant(3)) << "kind 3: the recommended films";
    auto* list = qobject_cast<AllListPage*>(router.currentPage());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind(), 3);
    ASSERT_TRUE(waitUntil([this, listings] { return requestsTo("getFilmList") > listings; }));
    // The newest body is the one sent by the opened list.
    const Json asked = bodiesTo("getFilmList").back();
    // The default of -1 makes a missing key fail the comparison instead of passing unnoticed. The
    // recommended list is asked for with status 2 and orderby 1.
    EXPECT_EQ(asked.value("status", -1), 2);
    EXPECT_EQ(asked.value("orderby", -1), 1) << asked.dump();
}

TEST_F(FilmPagesTest, TheOverviewPageShowsTheWholeText)
{
    SdkFilmsDetailList film(Json {{"file_id", 1}, {"title", ""}, {"name", "file.mkv"}, {"overview", "All of it."}});
    // Not shown and not waited for, so the text has to be there straight after construction.
    DetailContentPage page(contextWith(QVariantMap {{QStringLiteral("data"), QVariant::fromValue(film)}}));
    EXPECT_EQ(page.overviewText(), QStringLiteral("All of it."));
}

// ---- screenshots --------------------------------------------------------------------------

TEST_F(FilmPagesTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        // The skip leaves the test before anything is changed, so ordinary runs write no pictures.
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    // mkpath also creates missing parent folders and succeeds if the folder is already there.
    ASSERT_TRUE(QDir().mkpath(folder));
    Json film = library->catalog().filmsDetail({1000}).at(0);
    std::string overview;
    for (int i = 0; i < 40; ++i) {
        overview += "A long evening on the river, told from the bank, the boat and the lantern house. ";
    }
    film["overview"] = overview;
    library->catalog().replaceRecord(1000, film);
    const qint64 noYear = 1001;
    Json undated = library->catalog().filmsDetail({noYear}).at(0);
    // Emptied in the catalogue, so that the year line can be captured without a year.
    undated["release_year"] = "";
    library->catalog().replaceRecord(noYear, undated);
    makeFavourites(100);
    await(sdk->getContentTagList());
    // Waits 40 x 25 ms, at least a second, while events are processed, so that loads and repaints
    // can settle before the window is grabbed. A failed save is recorded without ending the run,
    // and the remaining pictures are still taken.
    const auto shoot = [&](const QString& name) {
        for (int round = 0; round < 40; ++round) {
            QTest::qWait(25);
            drainEvents();
        }
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    };
    // Closes an open dialog first, then empties the window for the next page. References returned
    // by show are dangling after this call.
    const auto clear = [&] {
        host->closeTop();
        // takeAt removes the layout item but deletes neither it nor its widget, so both are
        // deleted here. A null result means that the layout is empty and ends the loop.
        while (QLayoutItem* item = window->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    };
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        // The language has to be in place before the pages are built, and the events it causes are
        // drained before the first one appears.
        await(restoreAppLanguage(language));
        drainEvents();
        const QString suffix = language == QLatin1String("en") ? QStringLiteral("-en") : QStringLiteral("-zh");
        show(new AllListPage(contextWith(2), sdk));
        shoot(QStringLiteral("all-favourites") + suffix);
        clear();
        auto& tags = show(new TagsListPage(
            contextWith(QVariantMap {{QStringLiteral("tagType"), 0}, {QStringLiteral("focusIndex"), -1}}), sdk));
        shoot(QStringLiteral("tags-all") + suffix);
        // The dialog is opened over the page that was just captured, so this comes before clear.
        tags.openFilterDialog();
        shoot(QStringLiteral("tags-dialog") + suffix);
        clear();
        show(new FilmDetailPage(contextWith(DetailArguments::of(record(1000), 0, FilmStatus::recent)), sdk));
        shoot(QStringLiteral("detail-cut-overview") + suffix);
        clear();
        show(new FilmDetailPage(
            contextWith(DetailArguments::of(record(MediaDetailEndpoints::seriesId(30)), 0, FilmStatus::recent)), sdk));
        shoot(QStringLiteral("detail-series") + suffix);
        clear();
        show(new FilmDetailPage(contextWith(DetailArguments::of(record(noYear), 0, FilmStatus::recent)), sdk));
        shoot(QStringLiteral("detail-no-year") + suffix);
        clear();
        SdkFilmsDetailList file(Json {{"file_id", 1}, {"title", "Two Languages"}, {"absolute_path", MediaDetailEndpoints::videoAndTwoAudio}});
        show(new FilmMetaDataPage(contextWith(QVariantMap {{QStringLiteral("data"), QVariant::fromValue(file)}})));
        shoot(QStringLiteral("metadata") + suffix);
        clear();
        auto& episodes = show(new PackInfoListPage(
            contextWith(QVariantMap {{QStringLiteral("data"), QVariant::fromValue(record(MediaDetailEndpoints::seriesId(30)))}}), sdk));
        // The third tile is used below, so the tiles must have arrived first.
        ASSERT_TRUE(waitUntil([&episodes] { return episodes.tiles().size() == 30; }));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // Hovering the third episode puts its overview into the picture.
        QCoreApplication::sendEvent(episodes.tiles().at(2), &enter);
        shoot(QStringLiteral("episodes") + suffix);
        clear();
    }
    // Puts English back, so that the last language of the loop does not carry over into later
    // tests.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
