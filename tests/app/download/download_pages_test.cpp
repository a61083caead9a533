// The offline-download pages offscreen against the fake device: the mode buttons and the
// switch, the lists' rows and their action icons, the tool bar, the link dialog; and, when
// NAS_SHOT_DIR names a folder, screenshots of each screen and dialog in both languages.
#include "tests/app/download/download_test_support.h"

#include "app/pages/download/aria2.h"
#include "app/pages/download/aria2_list_widgets.h"
#include "app/pages/download/aria2_torrent_input_dialog.h"
#include "app/pages/download/delete_dialogs.h"
#include "app/pages/download/download.h"
#include "app/pages/download/download_side_panel.h"
#include "app/pages/download/m3u8.h"
#include "app/pages/download/m3u8_list_widgets.h"
#include "app/pages/extent/browser_extension_page.h"
#include "app/pages/extent/m3u8_install_crx_help_widget.h"
#include "app/pages/extent/tutorial_player.h"
#include "app/util/app_language.h"
#include "nas_core/widgets/my_button.h"

#include <QAbstractButton>
#include <QDir>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace download_test;

class DownloadPagesTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        // A failed ASSERT in the base class only returns from the base's own SetUp. Without this
        // check the lines below would go on to use fakes that may not have been set up.
        if (HasFatalFailure()) {
            return;
        }
        aria2->seedEveryStatus();
        m3u8->seedEveryStatus();
        // The page takes the recording controller registered before it.
        registry.put(makeSdk());
    }

    // Call this before openDownload, because the page decides while it is being built whether
    // there is an m3u8 page. The ASSERT at the end leaves only this helper; the test marks itself
    // failed but runs on.
    void switchSniffingOff()
    {
        // The switch sits deep in the answer, at strategyObj_svr, nasModuleStrategy, sniffDown,
        // enabled. The route only changes what the device answers; the strategy has to load again
        // to take it over.
        device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/strategy/getStrategy"), [](const DeviceRequest&) {
            return DeviceEnvelope::success(nlohmann::ordered_json {
                {"strategyObj_svr", {{"nasModuleStrategy", {{"sniffDown", {{"enabled", false}}}}}}}, {"strategy_compose", nlohmann::ordered_json::object()}});
        });
        await(strategy->loadData());
        ASSERT_FALSE(strategy->isSniffDownEnable());
    }

    // Builds the window and the page, then waits for the BT button, since the page's content is
    // not there as soon as the constructor returns. The window owns the page through its layout,
    // so the returned reference is good only while that window lives.
    Download& openDownload()
    {
        openWindow();
        page = new Download(PageContext {nullptr, dialogs, &registry}, repository, strategy);
        window->layout()->addWidget(page);
        window->show();
        // The page was added after the dialog overlay and would lie above it as a sibling, so the
        // overlay is brought back to the front.
        dialogs->raise();
        EXPECT_TRUE(waitUntil([this] { return page->btButton() != nullptr; }));
        settle();
        return *page;
    }

    // Clicks the action `action` of row `row` of a list view.
    void clickAction(QListView* view, DownloadTableDelegate* delegate, int row, int action)
    {
        // The delegate works out its icon areas from the row's rectangle in the viewport, so the
        // centre of such an area can be clicked as it is. The click goes to the viewport because
        // that is the widget in which an item view receives the mouse.
        const QRect rowRect = view->visualRect(view->model()->index(row, 0));
        for (const auto& [offered, rect] : delegate->actionRects(row, rowRect)) {
            if (offered.id == action) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
                return;
            }
        }
        // This failure is not fatal: the test goes on, and a later wait for the action's request
        // will probably fail as well. Look at this message first.
        ADD_FAILURE() << "row " << row << " offers no action " << action;
    }

    // Set by openDownload and not owned here; it must be cleared when the page is deleted before
    // the window.
    Download* page = nullptr;
};

TEST_F(DownloadPagesTest, WithTheSwitchOnBothModesShowAndTheBtButtonStopsThePoll)
{
    Download& download = openDownload();
    ASSERT_NE(download.m3u8Page(), nullptr);
    EXPECT_TRUE(download.m3u8Selected());
    EXPECT_EQ(download.currentTab(), 0);
    EXPECT_TRUE(download.m3u8Button()->isVisible());
    EXPECT_TRUE(sdk->m3u8Polling());
    ASSERT_TRUE(waitUntil([this] { return m3u8->countOf("all") >= 1; }));

    // Starts the aria2 poll before the BT button is pressed, so that the later check for a stopped
    // poll has a running one to be about.
    sdk->loopAria2List();
    download.btButton()->click();
    EXPECT_FALSE(download.m3u8Selected());
    EXPECT_EQ(download.currentTab(), 1);
    // The m3u8 lists stop refreshing while hidden; the downloading tab loads its list.
    EXPECT_FALSE(sdk->m3u8Polling());
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/getList") >= 1; }));
    // Waits for the rows themselves, since a counted request does not yet mean that its answer has
    // reached the list.
    ASSERT_TRUE(waitUntil([this] { return sdk->downloadingList.rowCount() == 4; }));
    EXPECT_FALSE(sdk->isPolling());
    // The clock is the test's own, so two seconds pass without waiting. The poll is off right
    // after the load and on again once they are over.
    clock.advance(2s);
    EXPECT_TRUE(sdk->isPolling());

    // Pressed again while shown: the poll stops until a tab loads again.
    download.btButton()->click();
    EXPECT_FALSE(sdk->isPolling());
    download.m3u8Button()->click();
    EXPECT_EQ(download.currentTab(), 0);
    EXPECT_TRUE(sdk->m3u8Polling());
}

TEST_F(DownloadPagesTest, WithTheSwitchOffOnlyTheAria2PageIsBuilt)
{
    switchSniffingOff();
    Download& download = openDownload();
    // Without the m3u8 page the aria2 page moves from tab 1 to tab 0, so a tab's number has a
    // meaning only together with the switch.
    EXPECT_EQ(download.m3u8Page(), nullptr);
    EXPECT_FALSE(download.m3u8Button()->isVisible());
    settle();
    EXPECT_FALSE(download.m3u8Selected());
    // The aria2 page is already shown, so this counts as a repeated press: the tab stays and the
    // poll is off.
    download.btButton()->click();
    EXPECT_EQ(download.currentTab(), 0);
    EXPECT_FALSE(sdk->isPolling());
}

TEST_F(DownloadPagesTest, TheRowsOfferTheirTabsActions)
{
    switchSniffingOff();
    Download& download = openDownload();
    Aria2* aria2Page = download.aria2Page();
    ASSERT_TRUE(waitUntil([this] { return sdk->downloadingList.rowCount() == 4; }));
    // The list holds four rows while the entry says 2, so the number in the side panel is not
    // simply the row count.
    EXPECT_EQ(aria2Page->sidePanel()->entryText(0), texts().mine().underDownload() + QStringLiteral("（2）"));

    Aria2ListTab* downloading = aria2Page->tab(0);
    ASSERT_EQ(downloading->table()->face(), DownloadTable::Face::rows);
    auto* view = downloading->table()->view();
    // Takes the first task and looks its row up by gid. The task has to be one that offers a
    // pause, or clickAction reports a failure.
    const int active = sdk->downloadingList.rowOf(sdk->downloadingList.at(0).gid);
    clickAction(view, downloading->table()->delegate(), active, Aria2RowDelegate::pause);
    ASSERT_TRUE(waitUntil([this] { return aria2->commands("/aria2/pause").size() == 1; }));
    // A waiting task offers only the removal here.
    int waitingRow = -1;
    // The loop has no break, so with several waiting tasks the last one is used; -1 means that
    // none was found, and the ASSERT below stops before it is used as an index.
    for (int row = 0; row < sdk->downloadingList.rowCount(); ++row) {
        if (sdk->downloadingList.at(row).status == QLatin1String("waiting")) {
            waitingRow = row;
        }
    }
    ASSERT_GE(waitingRow, 0);
    const auto offered = downloading->table()->delegate()->actionRects(waitingRow, view->visualRect(view->model()->index(waitingRow, 0)));
    ASSERT_EQ(offered.size(), 1U);
    EXPECT_EQ(offered.front().first.id, Aria2RowDelegate::remove);

    // The completed tab: its rows retry failed tasks and remove with the dialog.
    aria2Page->sidePanel()->entryButton(2)->click();
    EXPECT_EQ(aria2Page->selectedTab(), 2);
    Aria2ListTab* completed = aria2Page->tab(2);
    // The wait is for the face and not for the row count, because a table can hold its rows while
    // the spinner still covers them.
    ASSERT_TRUE(waitUntil([completed] { return completed->table()->face() == DownloadTable::Face::rows; }));
    int isoRow = -1;
    for (int row = 0; row < sdk->completedList.rowCount(); ++row) {
        if (sdk->completedList.at(row).firstPath.endsWith(QLatin1String("a.iso"))) {
            isoRow = row;
        }
    }
    ASSERT_GE(isoRow, 0);
    clickAction(completed->table()->view(), completed->table()->delegate(), isoRow, Aria2RowDelegate::remove);
    ASSERT_TRUE(dialogs->isOpen(DeleteTaskDialog::tag));
    auto* dialog = qobject_cast<DeleteTaskDialog*>(dialogs->content(DeleteTaskDialog::tag));
    EXPECT_FALSE(dialog->box()->isChecked());
    // The box starts unticked and is ticked before the confirmation. The device then gets one
    // removal, which carries the path of the chosen file.
    dialog->box()->click();
    dialog->findChild<MyButton*>(QStringLiteral("ok"))->click();
    ASSERT_TRUE(waitUntil([this] { return aria2->removals().size() == 1; }));
    EXPECT_EQ(aria2->removals().front(), std::vector<std::string> {"/下载/a.iso"});
}

TEST_F(DownloadPagesTest, TheLinkDialogSendsItsLinesAndTheToolBarActs)
{
    switchSniffingOff();
    Download& download = openDownload();
    Aria2* aria2Page = download.aria2Page();
    aria2Page->toolButton(Aria2::addLink)->click();
    ASSERT_TRUE(dialogs->isOpen(Aria2TorrentInputDialog::tag));
    auto* dialog = qobject_cast<Aria2TorrentInputDialog*>(dialogs->content(Aria2TorrentInputDialog::tag));
    dialog->field()->setPlainText(QStringLiteral("https://a.example/1.iso\nhttps://b.example/2.iso"));
    // Ctrl+Return sends the form. The dialog closes within the key press, so that is checked at
    // once, while the request needs a wait.
    QTest::keyClick(dialog->field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(dialogs->isOpen(Aria2TorrentInputDialog::tag));
    // Both lines travel in one request: the wait is for exactly one createTasks, not one for each
    // link.
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/createTasks") == 1; }));

    // The two buttons are pressed without a pause between them, and the wait asks for one request
    // of each kind, in whichever order they arrive.
    aria2Page->toolButton(Aria2::pauseAll)->click();
    aria2Page->toolButton(Aria2::startAll)->click();
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/unpauseAll") == 1 && requestsTo("/orvanas/aria2/pauseAll") == 1; }));

    const QString torrent = temporary.filePath(QStringLiteral("picked.torrent"));
    QFile file(torrent);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A very small bencoded dictionary whose info entry names a.iso; it gives the picker a real
    // file to hand over.
    file.write("d4:infod4:name5:a.isoe8:announce0:e");
    file.close();
    // Replaces the file dialog, which nobody could answer here. A coroutine lambda reads its
    // captures from the closure and not from its own frame, so the closure must outlive the call;
    // this one finishes without suspending.
    aria2Page->setTorrentPicker([torrent]() -> QCoro::Task<std::optional<QString>> { co_return torrent; });
    aria2Page->toolButton(Aria2::addTorrent)->click();
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/createPikPakTasks") == 1; }));
}

TEST_F(DownloadPagesTest, DeletingAllFinishedTasksNeedsSomeAndAsksFirst)
{
    switchSniffingOff();
    Download& download = openDownload();
    Aria2* aria2Page = download.aria2Page();
    // The list must be filled before the button is pressed, because with an empty one no dialog
    // opens, as the end of this test shows.
    ASSERT_TRUE(waitUntil([this] { return sdk->completedList.rowCount() == 4; }));
    aria2Page->toolButton(Aria2::deleteCompleted)->click();
    ASSERT_TRUE(dialogs->isOpen(DeleteTaskDialog::tag));
    // Closing with true stands for the user's confirmation. The tasks then go in one purge
    // request, and the device records no removal.
    dialogs->close(DeleteTaskDialog::tag, DialogResult(QVariant(true)));
    ASSERT_TRUE(waitUntil([this] { return requestsTo("/orvanas/aria2/purgeDownloadResult") == 1; }));
    EXPECT_TRUE(aria2->removals().empty());

    sdk->completedList.clearTasks();
    aria2Page->toolButton(Aria2::deleteCompleted)->click();
    // Can be checked without waiting, since the earlier press also had its dialog open as soon as
    // the click returned.
    EXPECT_FALSE(dialogs->isOpen(DeleteTaskDialog::tag));
}

TEST_F(DownloadPagesTest, TheM3u8PageClearsTheShownListAndItsRowsAct)
{
    Download& download = openDownload();
    M3u8* m3u8Page = download.m3u8Page();
    // The four rows are in the model before they are on screen, which is why the face is looked at
    // separately below.
    ASSERT_TRUE(waitUntil([this] { return sdk->m3u8ActiveList.rowCount() == 4; }));
    EXPECT_EQ(m3u8Page->sidePanel()->entryText(1), texts().mine().completed() + QStringLiteral("（2）"));
    M3u8ListTab* active = m3u8Page->tab(0);
    // Its spinner shows for a second after it opened.
    EXPECT_EQ(active->table()->face(), DownloadTable::Face::spinner);
    clock.advance(1s);
    // Clicking needs visible rows, so this is an ASSERT: with the spinner still up, clickAction
    // would aim at areas that are not shown.
    ASSERT_EQ(active->table()->face(), DownloadTable::Face::rows);
    int stopped = -1;
    for (int row = 0; row < sdk->m3u8ActiveList.rowCount(); ++row) {
        if (sdk->m3u8ActiveList.at(row).status == QLatin1String("stop")) {
            stopped = row;
        }
    }
    clickAction(active->table()->view(), active->table()->delegate(), stopped, M3u8RowDelegate::start);
    ASSERT_TRUE(waitUntil([this] { return m3u8->countOf("start") == 1; }));

    m3u8Page->sidePanel()->entryButton(1)->click();
    // The answer is put in place before the press that leads to the question.
    answers = {true};
    m3u8Page->clearButton()->click();
    // One press brings two clear requests. The comparison is exact, so a third one arriving before
    // the check would make the wait fail.
    ASSERT_TRUE(waitUntil([this] { return m3u8->countOf("clear") == 2; }));
}

// ---- screenshots -------------------------------------------------------------------------------

class DownloadScreenshots : public DownloadPagesTest {
protected:
    // Saves the window with any open dialog, because the overlay is a child of the window and is
    // drawn with it. The short wait is in real time, which the test clock does not move. With the
    // language zh_CN, the name m3u8_active gives m3u8_active_zh_CN.png.
    void shoot(const QString& name)
    {
        settle();
        QTest::qWait(50);
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QLatin1Char('_') + language + QStringLiteral(".png")));
    }

    // Both strings must be set before the first shoot, which builds the file's path from them.
    QString folder;
    QString language;
};

TEST_F(DownloadScreenshots, EveryScreenAndDialogInBothLanguages)
{
    folder = qEnvironmentVariable("NAS_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    aria2->advance(1s);
    const nlohmann::ordered_json noMerges {{"status", "success"}, {"results", nlohmann::ordered_json::array()}};
    const nlohmann::ordered_json noDownloads {{"list", nlohmann::ordered_json::array()}, {"result", nlohmann::ordered_json::object()}};
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        language = code;
        // The language is set before the pages are built, so that they are created with its texts.
        await(restoreAppLanguage(code));
        // Takes back the empty answers that the round before left on both fakes; otherwise the
        // second language would never see its four rows.
        m3u8->setListAnswer(std::nullopt);
        aria2->setListData(std::nullopt);
        Download& download = openDownload();
        M3u8* merges = download.m3u8Page();
        ASSERT_TRUE(waitUntil([this] { return sdk->m3u8ActiveList.rowCount() == 4; }));
        // The in-progress tab's spinner ends a second after it opened.
        clock.advance(1s);
        shoot(QStringLiteral("m3u8_active"));
        merges->sidePanel()->entryButton(1)->click();
        // Its spinner ends a second after the answer.
        ASSERT_TRUE(waitUntil([this, merges] {
            // The moment of the answer is not known, so the clock moves 100 ms on each try. A
            // single jump of one second could come before the spinner's second has begun.
            clock.advance(100ms);
            return merges->tab(1)->table()->face() == DownloadTable::Face::rows;
        }));
        shoot(QStringLiteral("m3u8_completed"));
        delete_dialogs::showCommonDialog(dialogs, true);
        shoot(QStringLiteral("m3u8_delete_dialog"));
        dialogs->close(DeleteTaskDialog::tag);

        m3u8->setListAnswer(noMerges);
        merges->sidePanel()->entryButton(0)->click();
        // An empty list alone is not enough: the request must have ended too, so that the second
        // added next counts from after the answer.
        ASSERT_TRUE(waitUntil([this] { return sdk->m3u8ActiveList.rowCount() == 0 && !sdk->isM3u8Requesting(); }));
        clock.advance(1s);
        shoot(QStringLiteral("m3u8_empty"));
        merges->tab(0)->table()->emptyState()->findChild<QAbstractButton*>(QStringLiteral("m3u8Chrome"))->click();
        shoot(QStringLiteral("install_crx_help"));
        auto* help = qobject_cast<M3u8InstallCrxHelpWidget*>(dialogs->content(M3u8InstallCrxHelpWidget::tag));
        ASSERT_NE(help, nullptr);
        help->scrollArea()->verticalScrollBar()->setValue(700);
        shoot(QStringLiteral("install_crx_help_steps"));
        // The maximum is read from the bar itself, so the last picture shows the end of the help
        // however long its text is in this language.
        help->scrollArea()->verticalScrollBar()->setValue(help->scrollArea()->verticalScrollBar()->maximum());
        shoot(QStringLiteral("install_crx_help_end"));
        dialogs->close(M3u8InstallCrxHelpWidget::tag);

        download.btButton()->click();
        ASSERT_TRUE(waitUntil([this] { return sdk->downloadingList.rowCount() == 4; }));
        shoot(QStringLiteral("aria2_downloading"));
        download.aria2Page()->sidePanel()->entryButton(1)->click();
        settle();
        shoot(QStringLiteral("aria2_waiting"));
        download.aria2Page()->sidePanel()->entryButton(2)->click();
        ASSERT_TRUE(waitUntil([&download] { return download.aria2Page()->tab(2)->table()->face() == DownloadTable::Face::rows; }));
        shoot(QStringLiteral("aria2_completed"));
        download.aria2Page()->addLinkTask();
        auto* linkDialog = qobject_cast<Aria2TorrentInputDialog*>(dialogs->content(Aria2TorrentInputDialog::tag));
        ASSERT_NE(linkDialog, nullptr);
        linkDialog->field()->setPlainText(
            QStringLiteral("https://mirror.example.org/ubuntu-24.04.iso\nmagnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"));
        shoot(QStringLiteral("aria2_link_dialog"));
        dialogs->close(Aria2TorrentInputDialog::tag);
        // This opens the dialog only because the completed list still has tasks, so it has to come
        // before the device starts to answer with empty lists.
        download.aria2Page()->deleteCompletedTasks();
        shoot(QStringLiteral("aria2_delete_dialog"));
        dialogs->close(DeleteTaskDialog::tag);
        aria2->setListData(noDownloads);
        download.aria2Page()->sidePanel()->entryButton(0)->click();
        ASSERT_TRUE(waitUntil([this] { return sdk->downloadingList.rowCount() == 0 && sdk->listRequestsRunning() == 0; }));
        shoot(QStringLiteral("aria2_empty"));

        // The page is deleted by hand so that the extension page can take its place in the same
        // window. From here on the references download and merges no longer point to anything, and
        // page is cleared for the next openDownload.
        window->layout()->removeWidget(page);
        delete page;
        page = nullptr;
        auto* extension = new BrowserExtensionPage(RouteContext {{nullptr, dialogs, &registry}}, repository, strategy);
        window->layout()->addWidget(extension);
        shoot(QStringLiteral("browser_extension"));
        // The window takes the extension page and the overlay with it, and openDownload makes a
        // new one for the next language. The timer is stopped so that no poll runs on into that
        // round.
        window.reset();
        drainEvents();
        sdk->stopTimer();
    }
    // The language outlives this test, so English is set again for those that follow.
    await(restoreAppLanguage(QStringLiteral("en")));
}

} // namespace
