// The sources screen, its dialogs, the 139 browser and the language screen: real widgets
// offscreen against the fake device. With NAS_SHOT_DIR set (run under Xvfb) it also writes
// screenshots of each in both languages.
#include "tests/app/poster/poster_sources_support.h"

#include "app/pages/cloud/baidu_state.h"
#include "app/pages/poster/language/poster_language_page.h"
#include "app/pages/poster/language/poster_language_sdk.h"
#include "app/pages/poster/mobile_cloud/dialog_add_storage_cloud_widget.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_child_widget.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_dialogs.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_list_widget.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_page.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/scrape/dialog_add_scrape_widget.h"
#include "app/pages/poster/scrape/poster_add_and_remove_source.h"
#include "app/pages/poster/scrape/poster_add_scrape_item_widget.h"
#include "app/pages/poster/scrape/poster_add_scrape_page.h"
#include "app/pages/poster/scrape/poster_dialog_panel.h"
#include "app/pages/poster/scrape/poster_source_kind_dialog.h"
#include "nas_cloud_drive/cloud_platform.h"
#include "nas_cloud_drive/cloud_sign_in_hub.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/util/sp_util.h"
#include "nas_sdk/model/strategy_model.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using namespace poster_test;
using Json = nlohmann::ordered_json;

// Puts the real pages into one shown window with a dialog host on it. The open functions make the
// controllers, keep them in the fixture and hand them to a page that the window owns; tests then
// act on the page and read dialogs by tag from the host. releaseControllers() undoes this from the
// widgets inwards.
class PosterSourcesPageTest : public PosterSourcesTest {
protected:
    void SetUp() override
    {
        PosterSourcesTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The settings file is moved into the test's temporary folder before the first
        // getInstance(), so the instance works on that file.
        SpUtil::setFileForTesting(temporary.filePath(QStringLiteral("config/sp.conf")));
        ASSERT_NE(await(SpUtil::getInstance()), nullptr);
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        host = DialogHost::install(window.get());
        // openSources() and openLanguage() add their pages through window->layout(), so the layout
        // must exist before either is called.
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        window->show();
    }
    void releaseControllers() override
    {
        // Pages and dialogs hold the controllers, so the widgets go first and pending events run
        // while the controllers still exist. Then language goes before strategy, which it was
        // given.
        window.reset();
        drainEvents();
        language.reset();
        strategy.reset();
        cloud.reset();
        SpUtil::unloadForTesting();
    }

    RouteContext context() const
    {
        RouteContext made;
        made.dialogs = host;
        return made;
    }
    PosterAddScrapePage& openSources()
    {
        // Fills the fixture's sdk, which is then shared by the cloud controller and the page; a
        // change made through either is seen by both.
        makeSdk();
        PosterMobileCloudSdk::Services services;
        services.wall = sdk;
        // Reports success without opening anything, so a test run starts no browser.
        services.openUrl = [](const QUrl&) { return true; };
        cloud = std::make_shared<PosterMobileCloudSdk>(std::move(services));
        // The window owns the page, so the returned reference holds until the window goes or the
        // test deletes the page itself.
        auto* page = new PosterAddScrapePage(context(), PosterAddScrapePage::Services {sdk, cloud}, window.get());
        window->layout()->addWidget(page);
        page->show();
        return *page;
    }
    PosterLanguagePage& openLanguage()
    {
        strategy = std::make_shared<StrategyModel>();
        // Awaited before the language controller is made, so that the controller starts from a
        // model which has already read the device's settings.
        await(strategy->loadData());
        language = std::make_shared<PosterLanguageSdk>(PosterLanguageSdk::Services {repository, strategy, {}});
        auto* page = new PosterLanguagePage(context(), language, window.get());
        window->layout()->addWidget(page);
        page->show();
        return *page;
    }
    // Lists the rows from top to bottom, so comparing the result checks their order as well as
    // their content.
    static QStringList titlesOf(const PosterAddScrapePage& page)
    {
        QStringList titles;
        for (const PosterAddScrapeItemWidget* row : page.rows()) {
            titles << row->source().absolute_path();
        }
        return titles;
    }
    void shoot(const QString& name)
    {
        // The folder is empty except in the Screenshots test, which sets it from the environment;
        // elsewhere a call does nothing.
        if (folder.isEmpty()) {
            return;
        }
        // Waits in real time and then drains the events, so that the picture shows the finished
        // screen and not one still being laid out.
        QTest::qWait(80);
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    }
    // Every status on the device's sources, a long name, a 139 source.
    void everyStatus()
    {
        // This is a copy: the edits below reach the device only through setSources() at the end.
        // Sources not named in the loop keep their values.
        Json list = library->catalog().scrapeList();
        for (Json& source : list) {
            const std::string path = source["absolute_path"];
            if (path == "/Movies") {
                source["status"] = 0;
                // The figures agree with each other: 14 of 40 is 35 percent. The file name is
                // empty here, whereas the next source has one.
                source["detail"] = {{"progress", 35}, {"currentFile", ""}, {"index", 14}, {"total", 40}};
            } else if (path == "/Series") {
                source["status"] = 1;
                // Again consistent, 28 of 40 being 70 percent, this time with a current file for
                // the row to show.
                source["detail"] = {{"progress", 70}, {"currentFile", "/Series/Show/S01E03.mkv"}, {"index", 28}, {"total", 40}};
            } else if (path == "/m3u8x") {
                source["status"] = 4;
            }
        }
        // A name of 60 letters tests how a row deals with text that is too wide. It is also the
        // sixth source, the number the Screenshots test waits for.
        list.push_back(Json {{"task_id", 60}, {"name", std::string(60, 'N')}, {"absolute_path", "/Long"}, {"status", 3},
            {"storage_type", "local"}, {"storage_user", ""}, {"video_count", 3}, {"scrape_count", 3}, {"detail", Json::object()}});
        library->catalog().setSources(list);
    }

    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    std::shared_ptr<PosterMobileCloudSdk> cloud;
    std::shared_ptr<StrategyModel> strategy;
    std::shared_ptr<PosterLanguageSdk> language;
    QString folder;
};

TEST_F(PosterSourcesPageTest, RowsFollowThePollInPlace)
{
    PosterAddScrapePage& page = openSources();
    ASSERT_TRUE(waitUntil([&] { return page.rows().size() == 5; }));
    EXPECT_EQ(titlesOf(page), (QStringList {QStringLiteral("/Movies"), QStringLiteral("/Series"), QStringLiteral("/m3u8x"),
                                  QStringLiteral("/Broken"), QStringLiteral("1811234567890")}));
    // Counts the row widgets created so far. If an update rebuilt the rows instead of changing
    // them, the count would rise.
    const int made = page.rowsMade();
    library->catalog().checkScrape();
    await(sdk->getScrapeList());
    EXPECT_EQ(page.rows().front()->shownStatus(), nas_file_manager::t().poster().waiting());
    library->advance(std::chrono::seconds(3));
    // Runs the poll's step directly, so the test need not move the controller's clock. The three
    // seconds before it were the device's.
    await(sdk->loopScrapeList());
    EXPECT_GT(page.rows().front()->shownProgress(), 0);
    EXPECT_EQ(page.rowsMade(), made) << "rows change in place";
    EXPECT_EQ(page.rows().last()->shownSecondLine(),
        QStringLiteral("13800000000 from ") + nas_file_manager::t().cloud().mobileCloud());
}

TEST_F(PosterSourcesPageTest, RemovalAsksFirstAndCancelSendsNothing)
{
    // Adds a source inside the partner's folder. Unlike "/m3u8" itself it is listed, so the page
    // has a row whose removal can be asked for.
    Json list = library->catalog().scrapeList();
    list.push_back(Json {{"task_id", 40}, {"name", "films"}, {"absolute_path", "/m3u8/films"}, {"status", 2},
        {"storage_type", "local"}, {"storage_user", ""}, {"video_count", 1}, {"scrape_count", 1}, {"detail", Json::object()}});
    library->catalog().setSources(list);
    PosterAddScrapePage& page = openSources();
    ASSERT_TRUE(waitUntil([&] { return page.rows().size() == 6; }));
    // Looks the row up afresh on each call, so no pointer is kept across updates of the page. It
    // gives null once the row has gone, which the last wait relies on; the other uses need the row
    // to exist. The return type is written out because a row pointer and nullptr would not deduce
    // to one type.
    const auto rowAt = [&](const char* path) -> PosterAddScrapeItemWidget* {
        for (PosterAddScrapeItemWidget* row : page.rows()) {
            if (row->source().absolute_path() == QLatin1String(path)) {
                return row;
            }
        }
        return nullptr;
    };

    page.askRemoval(rowAt("/m3u8/films")->source());
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogUtil::normalDialogTag); }));
    // The dialog's answer is the value passed to close(): true confirms, false is Cancel, and no
    // value stands for closing it without an answer.
    host->close(DialogUtil::normalDialogTag, QVariant(true));
    settleFor();
    EXPECT_EQ(requestsTo("removeScrape"), 0U) << "the partner's folder stays whatever the answer";

    page.askRemoval(rowAt("/m3u8x")->source());
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogUtil::normalDialogTag); }));
    host->close(DialogUtil::normalDialogTag, QVariant(false));
    settleFor();
    page.askRemoval(rowAt("/m3u8x")->source());
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogUtil::normalDialogTag); }));
    host->close(DialogUtil::normalDialogTag);
    settleFor();
    // The count runs over the whole test, so this zero covers the partner's folder, Cancel and the
    // plain close together.
    EXPECT_EQ(requestsTo("removeScrape"), 0U) << "cancel and close send nothing";

    page.askRemoval(rowAt("/m3u8x")->source());
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogUtil::normalDialogTag); }));
    host->close(DialogUtil::normalDialogTag, QVariant(true));
    // The row leaves only after the device has handled the removal, so it is waited for before the
    // single request is counted.
    ASSERT_TRUE(waitUntil([&] { return rowAt("/m3u8x") == nullptr; }));
    EXPECT_EQ(requestsTo("removeScrape"), 1U);
}

TEST_F(PosterSourcesPageTest, TheChoosersCloseButtonBringsTheKindsBackAndCancelDoesNot)
{
    makeFolders({QStringLiteral("Films/2024")});
    PosterAddScrapePage& page = openSources();
    page.addButton()->click();
    ASSERT_TRUE(host->isOpen(PosterSourceKindDialog::tag));
    auto* kinds = qobject_cast<PosterSourceKindDialog*>(host->content(PosterSourceKindDialog::tag));
    ASSERT_NE(kinds, nullptr);
    kinds->localRow()->click();
    // One dialog replaces the other, so both conditions are waited for: the chooser is open and
    // the kinds are gone.
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogAddScrapeWidget::tag) && !host->isOpen(PosterSourceKindDialog::tag); }));
    auto* chooser = qobject_cast<DialogAddScrapeWidget*>(host->content(DialogAddScrapeWidget::tag));
    ASSERT_TRUE(waitUntil([&] { return chooser->rowCount() >= 1; }));
    EXPECT_FALSE(chooser->panel()->back()->isVisibleTo(chooser)) << "no way up at the root";
    // The root itself cannot be added as a source, so confirming here sends nothing and the
    // chooser stays for the next step.
    chooser->confirmButton()->click();
    settleFor();
    EXPECT_EQ(requestsTo("startScrape"), 0U);
    chooser->panel()->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(PosterSourceKindDialog::tag); }));

    // The kinds dialog was opened anew, so its content is fetched again; the earlier pointer
    // belongs to the closed one.
    kinds = qobject_cast<PosterSourceKindDialog*>(host->content(PosterSourceKindDialog::tag));
    kinds->localRow()->click();
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogAddScrapeWidget::tag); }));
    chooser = qobject_cast<DialogAddScrapeWidget*>(host->content(DialogAddScrapeWidget::tag));
    page.flow().openFolder(QStringLiteral("Films"));
    // Both are needed: the path tells that the flow has moved into the folder, and isLoading that
    // its listing has ended.
    ASSERT_TRUE(waitUntil([&] { return sdk->currentPath == QLatin1String("/Films") && !page.flow().isLoading.value(); }));
    EXPECT_TRUE(chooser->panel()->back()->isVisibleTo(chooser));
    chooser->cancelButton()->click();
    settleFor();
    EXPECT_FALSE(host->isOpen(DialogAddScrapeWidget::tag));
    EXPECT_FALSE(host->isOpen(PosterSourceKindDialog::tag)) << "Cancel brings nothing back";
    // Cancel also puts the shared path back to the root, so the next chooser does not open inside
    // "/Films".
    EXPECT_EQ(sdk->currentPath, QStringLiteral("/"));
}

TEST_F(PosterSourcesPageTest, TheBrowserPagesKeepsItsChoiceAndAddsIt)
{
    // The account and the platform are set before the browser opens, because its first page starts
    // loading the root straight away.
    pan->setAccount(PanEndpoints::mobile139, PanAccount::bound);
    CloudPlatform::setPlatform(EnumCloudPlatform::mobile139);
    openSources();
    PosterMobileCloudDialogs::openBrowser(context(), cloud);
    auto* browser = qobject_cast<PosterMobileCloudPage*>(host->content(PosterMobileCloudPage::tag));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(waitUntil([&] { return browser->currentPage()->isShowingList(); }));
    EXPECT_EQ(browser->currentPage()->listWidget()->list()->count(), 3) << "folders only";
    browser->push(QStringLiteral("m-library"), QStringLiteral("Library"));
    ASSERT_TRUE(waitUntil([&] { return browser->currentPage()->isShowingList(); }));
    EXPECT_EQ(browser->currentPage()->listWidget()->list()->count(), 97) << "the folders of the first 100 entries";
    EXPECT_EQ(browser->currentPage()->getTitle(), QStringLiteral("Library"));
    // Chosen before further pages are loaded, so the test also covers a choice that has to outlast
    // them.
    cloud->choose(QStringLiteral("m-lib-003"), QStringLiteral("Season 003"));
    PosterMobileCloudListWidget* list = browser->currentPage()->listWidget();
    // The address of the first item is kept: if loading more cleared and refilled the list,
    // item(0) would be another object.
    const QListWidgetItem* firstRow = list->list()->item(0);
    list->loadMore();
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && list->list()->count() > 97; }));
    list->loadMore();
    // Waits for the end of the listing as well as for the load, so the 250 is the complete folder
    // and not a stage on the way.
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && browser->currentPage()->state().noMore().value(); }));
    EXPECT_EQ(list->list()->count(), 250);
    EXPECT_EQ(list->list()->item(0), firstRow) << "a further page only adds its rows";
    // A click on a row's radio chooses it; a click beside it opens the folder instead.
    QSignalSpy opens(list, &PosterMobileCloudListWidget::openRequested);
    // radioRect() is used in the viewport's coordinates, so the row must be scrolled into view for
    // the click to land on it.
    list->list()->scrollToItem(list->list()->item(1));
    // Item views take mouse events on their viewport, so the click goes there and not to the list
    // widget.
    QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, list->radioRect(1).center());
    EXPECT_EQ(cloud->selectedFolderId.value(), list->list()->item(1)->data(Qt::UserRole).toString());
    EXPECT_EQ(opens.count(), 0);
    // The click moved the choice to row 1, so the folder expected after pop() is chosen again
    // here.
    cloud->choose(QStringLiteral("m-lib-003"), QStringLiteral("Season 003"));
    browser->push(QStringLiteral("m-shows-1"), QStringLiteral("Shows"));
    ASSERT_TRUE(waitUntil([&] { return browser->currentPage()->isShowingList(); }));
    EXPECT_TRUE(browser->pop());
    EXPECT_EQ(cloud->selectedFolderId.value(), QStringLiteral("m-lib-003")) << "the choice is kept across pages";
    browser->confirm();
    ASSERT_TRUE(waitUntil([&] { return !host->isOpen(PosterMobileCloudPage::tag); }));
    bool added = false;
    for (const SdkScrapeListData& source : deviceSources()) {
        // A source from the cloud drive is listed under its folder id in place of a path, so that
        // is what is compared.
        added = added || source.absolute_path() == QLatin1String("m-lib-003");
    }
    EXPECT_TRUE(added);

    pan->setAccount(PanEndpoints::mobile139, PanAccount::expired);
    PosterMobileCloudDialogs::openBrowser(context(), cloud);
    browser = qobject_cast<PosterMobileCloudPage*>(host->content(PosterMobileCloudPage::tag));
    ASSERT_TRUE(waitUntil([&] { return browser->currentPage()->message()->isVisibleTo(browser)
                                    && browser->currentPage()->message()->text() == nas_file_manager::t().poster().panLoginFailure(); }));
    // pop() gives false when there is no page to return to; after the push above it gave true.
    EXPECT_FALSE(browser->pop()) << "the root's back closes the browser";
}

TEST_F(PosterSourcesPageTest, TheLanguageBoxFollowsTheDevice)
{
    PosterLanguagePage& page = openLanguage();
    EXPECT_EQ(page.languageBox()->text(), nas_file_manager::t().poster().english());
    page.languageBox()->click();
    ASSERT_TRUE(host->isOpen(PosterLanguagePage::menuTag));
    EXPECT_TRUE(page.isMenuOpen());
    // The menu entries are found by object name, which does not depend on the language shown.
    auto* chinese = host->content(PosterLanguagePage::menuTag)->findChild<QPushButton*>(QStringLiteral("language_CN"));
    ASSERT_NE(chinese, nullptr);
    chinese->click();
    EXPECT_FALSE(host->isOpen(PosterLanguagePage::menuTag));
    // The menu closes within the click, but the box changes its text only later, so this is waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return page.languageBox()->text() == nas_file_manager::t().poster().chinese(); }));
    EXPECT_EQ(sources->lastStrategyWrite()["nasModuleStrategy"]["moviewall"]["language"], "CN");
}

TEST_F(PosterSourcesPageTest, Screenshots)
{
    // This is the value shoot() reads. The other tests leave it empty, so they write no files.
    folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    makeFolders({QStringLiteral("Films/2024"), QStringLiteral("Series"), QStringLiteral("Download")});
    everyStatus();
    pan->setAccount(PanEndpoints::mobile139, PanAccount::bound);
    for (const bool chinese : {false, true}) {
        setLanguage(chinese);
        const QString suffix = chinese ? QStringLiteral("_zh") : QStringLiteral("_en");
        PosterAddScrapePage& page = openSources();
        // Five sources from the catalogue and the one added by everyStatus().
        ASSERT_TRUE(waitUntil([&] { return page.rows().size() == 6; }));
        shoot(QStringLiteral("sources") + suffix);
        page.addButton()->click();
        shoot(QStringLiteral("add_change_source") + suffix);
        qobject_cast<PosterSourceKindDialog*>(host->content(PosterSourceKindDialog::tag))->localRow()->click();
        ASSERT_TRUE(waitUntil([&] { return host->isOpen(DialogAddScrapeWidget::tag) && !page.flow().isLoading.value(); }));
        shoot(QStringLiteral("folder_chooser_root") + suffix);
        page.flow().openFolder(QStringLiteral("Films"));
        ASSERT_TRUE(waitUntil([&] { return sdk->currentPath == QLatin1String("/Films") && !page.flow().isLoading.value(); }));
        shoot(QStringLiteral("folder_chooser_films") + suffix);
        page.flow().openFolder(QStringLiteral("2024"));
        ASSERT_TRUE(waitUntil([&] { return !page.flow().isLoading.value() && sdk->currentPath == QLatin1String("/Films/2024"); }));
        shoot(QStringLiteral("folder_chooser_empty") + suffix);
        host->close(DialogAddScrapeWidget::tag);
        // The chooser was closed through the host and not by its own buttons, so the flow is told
        // by hand.
        page.flow().chooserClosed();

        PosterMobileCloudDialogs::openAddStorageCloud(context(), cloud);
        shoot(QStringLiteral("add_cloud_storage") + suffix);
        CloudPlatform::setPlatform(EnumCloudPlatform::mobile139);
        PosterMobileCloudDialogs::openBrowser(context(), cloud);
        auto* browser = qobject_cast<PosterMobileCloudPage*>(host->content(PosterMobileCloudPage::tag));
        ASSERT_TRUE(waitUntil([&] { return browser->currentPage()->isShowingList(); }));
        shoot(QStringLiteral("cloud_browser_root") + suffix);
        browser->push(QStringLiteral("m-library"), QStringLiteral("Library"));
        ASSERT_TRUE(waitUntil([&] { return browser->currentPage()->isShowingList(); }));
        cloud->choose(QStringLiteral("m-lib-002"), QStringLiteral("Season 002"));
        shoot(QStringLiteral("cloud_browser_library") + suffix);
        // The account expires while the browser is open: the pages already loaded stay, and the
        // next folder pushed meets the refusal.
        pan->setAccount(PanEndpoints::mobile139, PanAccount::expired);
        browser->push(QStringLiteral("m-shows-1"), QStringLiteral("Shows"));
        ASSERT_TRUE(waitUntil([&] { return browser->currentPage()->state().accessExpired.value(); }));
        shoot(QStringLiteral("cloud_browser_expired") + suffix);
        // Bound again, because the second pass, in Chinese, opens the browser from the root once
        // more.
        pan->setAccount(PanEndpoints::mobile139, PanAccount::bound);
        host->close(PosterMobileCloudPage::tag);
        host->close(DialogAddStorageCloudWidget::tag);
        // Deleted here so that the language page does not share the window with it; deleting a
        // widget also takes it out of the layout.
        delete &page;

        PosterLanguagePage& languagePage = openLanguage();
        shoot(QStringLiteral("language") + suffix);
        languagePage.languageBox()->click();
        shoot(QStringLiteral("language_menu") + suffix);
        host->close(PosterLanguagePage::menuTag);
        delete &languagePage;
        // The next pass makes a new controller in openSources(), so this one is let go after the
        // page that used it.
        sdk.reset();
    }
    // Returns to English, the language the other tests compare their texts in.
    setLanguage(false);
}

} // namespace
