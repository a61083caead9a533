// The sync page offscreen against the fake device: what it shows while loading, without folders
// and with them, that its rows emit what they are pressed for, its dialogs, and its poll
// stopping while it is hidden. With NAS_SHOT_DIR set it also writes screenshots of the page and
// its dialogs in both languages (run under Xvfb).
#include "tests/support/shot_window_size.h"
#include "tests/app/sync/sync_test_support.h"

#include "app/pages/sync/dialog_sync_devices_widget.h"
#include "app/pages/sync/sync.h"
#include "app/pages/sync/sync_data_table_widget.h"
#include "app/pages/sync/sync_devices_sdk.h"
#include "app/pages/sync/sync_dialogs.h"
#include "app/pages/sync/sync_empty_widget.h"
#include "app/pages/sync/sync_refresh_event.h"
#include "app/pages/sync/sync_row_model.h"
#include "app/pages/sync/sync_table_layout.h"
#include "app/util/app_language.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widgets/my_button.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QLabel>
#include <QListView>

#include <gtest/gtest.h>

namespace {

using namespace sync_test;

// Fixture with a real window, a dialog host installed on it and, after openPage, the sync page.
// Toasts are collected in a list instead of being shown.
class SyncPageTest : public SyncTest {
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window = std::make_unique<QWidget>();
        window->resize(shotWindowSize());
        host = DialogHost::install(window.get());
    }
    void TearDown() override
    {
        // The page is a child of the window and is deleted with it, so the plain pointer is only
        // cleared here. What is still posted then runs before the base fixture goes down.
        page = nullptr;
        window.reset();
        drainEvents();
        SyncTest::TearDown();
    }

    // The page in the window, shown, once its first refresh has ended.
    void openPage()
    {
        Sync::Services services;
        // The page's poll runs on the test clock, so it advances only when a test calls tick.
        services.sdk = SyncSdk::Services {users, nullptr, &clock};
        services.toast = [this](const QString& text) { toasts.append(text); };
        page = new Sync(PageContext {nullptr, host, nullptr}, std::move(services), Sync::Placement::insideHome, window.get());
        page->setGeometry(0, 0, 1250, 720);
        window->show();
        page->show();
        ASSERT_TRUE(waitUntil([this] { return !page->isLoading(); }));
    }

    // Clicks the middle of one cell of a folder's row. The cell is passed as a pointer to a member
    // of Cells, and its place comes from the layout code itself, so the tests hold no pixel
    // positions.
    void press(const QString& folderId, QRect SyncTableLayout::Cells::*cell)
    {
        QListView* list = page->table()->list();
        const QRect row = page->table()->rowRect(folderId);
        ASSERT_TRUE(row.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, (SyncTableLayout::cellsOf(row).*cell).center());
    }

    // Removes zero-width spaces, which are invisible in a label but would make a comparison with
    // the plain key fail.
    static QString plain(QString text) { return text.remove(QChar(0x200B)); }

    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    Sync* page = nullptr;
    QStringList toasts;
};

TEST_F(SyncPageTest, ThePageShowsItsIntroductionThenTheTableWhenAFolderComes)
{
    openPage();
    EXPECT_EQ(page->shownBody(), page->introduction());
    EXPECT_TRUE(page->sdk().isPolling());

    device.sync().addFolder(folderOf("a", "/Photos"));
    // Created after openPage, so the page's first refresh is not counted and the next one is
    // number 1.
    QSignalSpy ended(&page->sdk(), &SyncSdk::refreshEnded);
    // The clock has not moved, so the refresh that follows comes from this event and not from the
    // poll.
    NasEventBus::fire(SyncRefreshEvent());
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(page->shownBody(), page->table());
    ASSERT_EQ(page->table()->model().rowCount(), 1);

    // In place: the same row after a refresh that changed nothing.
    QSignalSpy reset(&page->table()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&page->table()->model(), &QAbstractItemModel::dataChanged);
    // Four seconds are enough for one poll. Its data is unchanged, so the model may signal neither
    // a reset nor a changed row.
    tick(4s);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 0);
}

// Presses the cells of one row in turn and follows each to its effect: a signal, a dialog, a
// change on the device and finally the removal of the folder, which brings the introduction back.
TEST_F(SyncPageTest, RowsEmitWhatTheyArePressedFor)
{
    FakeSyncService::Folder folder = folderOf("a", "/Photos/2024");
    folder.peers.push_back({FakeSyncService::remoteNasId, "Home-NAS", true});
    device.sync().addFolder(folder);
    QDir(device.rootPath()).mkpath(QStringLiteral("Photos/2024"));
    openPage();
    ASSERT_EQ(page->shownBody(), page->table());

    QSignalSpy opened(page->table(), &SyncDataTableWidget::openFolder);
    press("a", &SyncTableLayout::Cells::name);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("/Photos/2024"));

    // Share: only the read-only key shows.
    press("a", &SyncTableLayout::Cells::share);
    ASSERT_TRUE(host->isOpen(SyncDialogs::sharedInfoTag));
    auto* key = host->content(SyncDialogs::sharedInfoTag)->findChild<QLabel*>(QStringLiteral("readOnlyKey"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(plain(key->text()), QStringLiteral("RO-a"));
    host->close(SyncDialogs::sharedInfoTag);

    // Pause: at once on the row, then on the device.
    press("a", &SyncTableLayout::Cells::pause);
    EXPECT_TRUE(page->sdk().row("a")->paused());
    ASSERT_TRUE(waitUntil([&] { return device.sync().folder("a")->paused; }));

    // Settings: the devices dialog, whose remove button leads to the remove dialog.
    press("a", &SyncTableLayout::Cells::settings);
    // Waited for, as the dialog opens only after the device has answered the completion request.
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(SyncDialogs::syncDevicesTag); }));
    auto* remove = host->content(SyncDialogs::syncDevicesTag)->findChild<MyButton*>(QStringLiteral("removeDir"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host->isOpen(SyncDialogs::removeSyncTag); }));
    // The remove dialog takes the place of the devices dialog; the two are not stacked.
    EXPECT_FALSE(host->isOpen(SyncDialogs::syncDevicesTag));
    auto* confirm = host->content(SyncDialogs::removeSyncTag)->findChild<MyButton*>(QStringLiteral("confirmRemoval"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !host->isOpen(SyncDialogs::removeSyncTag); }));
    // Once the dialog has closed, the device has already dropped the folder. The page's own list
    // may follow later, so the next check waits.
    EXPECT_TRUE(device.sync().folders().empty());
    ASSERT_TRUE(waitUntil([&] { return page->shownBody() == page->introduction(); }));
    EXPECT_TRUE(toasts.contains(nas_file_manager::t().mine().deletedDirSuccess()));
}

TEST_F(SyncPageTest, AFailedDevicesReadToastsAndOpensNothing)
{
    device.sync().addFolder(folderOf("a", "/Photos"));
    openPage();
    device.misbehave(PathPattern::exact(localApi + "/folder/completion"),
        Misbehaviour::statusAnswer(200, R"({"status":false,"msg":"MSG_NAS_INTERNAL_ERROR","data":{}})").times(1));
    // Called directly and awaited, instead of by a click, so that "nothing opened" is checked
    // after the failed read has ended and not before.
    await(page->openDevices(QStringLiteral("a")));
    EXPECT_FALSE(host->isOpen(SyncDialogs::syncDevicesTag));
    EXPECT_EQ(toasts.size(), 1);
}

TEST_F(SyncPageTest, ThePollStopsWhileThePageIsHidden)
{
    openPage();
    ASSERT_TRUE(page->sdk().isPolling());
    page->hide();
    EXPECT_FALSE(page->sdk().isPolling());
    const std::size_t asked = requestsTo("/config/folders");
    // Two poll periods of four seconds pass while the page is hidden, and the number of folder
    // requests must not change.
    tick(8s);
    drainEvents();
    EXPECT_EQ(requestsTo("/config/folders"), asked);
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->sdk().isPolling(); }));
}

// Takes the pictures for each language in the same order: empty page, table, then each dialog,
// closing one before the next is opened. It mostly checks that the files can be written; what they
// show is for a person to judge.
TEST_F(SyncPageTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("NAS_SHOT_DIR");
    // Without the variable the test is skipped and writes nothing.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_CN")}) {
        // The language is set in two places, the app's own and the translations' locale, and both
        // before openPage builds the page's texts.
        await(restoreAppLanguage(language));
        nas_file_manager::LocaleSettings::setLocaleSync(
            language == QLatin1String("en") ? nas_file_manager::AppLocale::en : nas_file_manager::AppLocale::zhCn);
        // The demo folders of the previous language are still on the device and would spoil the
        // picture of the empty page.
        for (const FakeSyncService::Folder& old : device.sync().folders()) {
            device.sync().removeFolder(old.id);
        }
        openPage();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/sync_empty_%1.png").arg(language)));

        device.sync().seedDemo();
        // The two polls are waited for one by one, so the second tick comes only after the first
        // refresh has ended.
        QSignalSpy ended(&page->sdk(), &SyncSdk::refreshEnded);
        tick(4s);
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        tick(4s);
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/sync_table_%1.png").arg(language)));

        // at(0) needs at least one row, which the demo data must supply.
        const QString first = page->sdk().rows.at(0).id();
        page->openShareInfo(first);
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/sync_share_%1.png").arg(language)));
        host->close(SyncDialogs::sharedInfoTag);

        QString shared;
        for (const SdkVerySyncListItem& row : page->sdk().rows) {
            // Picks the first folder with three peers or more, for a fuller devices dialog. If
            // there is none, the first row is used.
            if (row.getList("peers").size() >= 3) {
                shared = row.id();
                break;
            }
        }
        await(page->openDevices(shared.isEmpty() ? first : shared));
        ASSERT_TRUE(waitUntil([&] { return host->isOpen(SyncDialogs::syncDevicesTag); }));
        auto* devices = qobject_cast<DialogSyncDevicesWidget*>(host->content(SyncDialogs::syncDevicesTag));
        if (devices != nullptr) {
            QSignalSpy round(devices->sdk(), &SyncDevicesSdk::roundEnded);
            tick(9s);
            // The result is not checked: if no round ends in time, the picture is taken with the
            // opening's data.
            waitUntil([&] { return round.count() >= 1; });
        }
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/sync_devices_%1.png").arg(language)));
        host->close(SyncDialogs::syncDevicesTag);

        page->openRemove(first);
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/sync_remove_%1.png").arg(language)));
        host->close(SyncDialogs::removeSyncTag);

        page->openPasteKey();
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/sync_paste_%1.png").arg(language)));
        host->close(SyncDialogs::pasteKeyTag);

        page->showCreatePopup();
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/sync_create_%1.png").arg(language)));
        host->close(SyncDialogs::createSyncTag);

        // openPage makes a new page in the same window for each language, so the old one must go
        // first. The pointer is cleared because the window no longer owns that page.
        delete page;
        page = nullptr;
        drainEvents();
    }
    // The language is shared by the whole process and the loop ends in Chinese, so English is set
    // again for the tests that run afterwards.
    await(restoreAppLanguage(QStringLiteral("en")));
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
}

} // namespace
