// The device folder chooser: OK at once gives the root, only folders that may be chosen are
// listed, further pages load as the list is scrolled, USB disks show their labels, the
// breadcrumb goes back, and a new folder shows up in every open page.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/usb_model.h"
#include "app/pages/widgets/file_dialogs/dialog_file_item.h"
#include "app/pages/widgets/file_dialogs/dialog_file_tree_widget.h"
#include "app/pages/widgets/file_dialogs/file_child_choose_view_page.h"
#include "app/pages/widgets/file_dialogs/file_choose_breadcrumb.h"
#include "app/pages/widgets/file_dialogs/file_choose_controller.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/widgets/my_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using namespace file_test;

// Opens the chooser over a device that also has a USB disk. The tests click through the dialog,
// and the answer is read from choosing once its task is done.
class FileChooserTest : public FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stick.isValid());
        device.storage().addUsbDisk(QStringLiteral("Travel Stick"), stick.path());
        FileTest::SetUp();
        // An ASSERT in the base SetUp returns from that function only, so without this check the
        // lines below would go on with a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // The chooser's own disks, as FileDialogs::Services gives them.
        FileDialogs::Services services;
        services.host = host;
        services.figures = figures;
        services.usbModel = std::make_shared<UsbModel>();
        services.listing.clock = &clock;
        services.listing.switches = [] { return FileEntryRules::Switches {}; };
        // Toasts are collected as text and their duration is dropped, so tests can check what was
        // said without waiting for it to fade.
        services.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.push_back(text); };
        // Replaces the dialogs made by the base fixture, so that the chooser uses the services set
        // up here.
        dialogs = FileDialogs::create(services);
    }

    // Starts the question without awaiting it, since it ends only when a button is pressed, and
    // returns once the first page is loaded. It checks with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    DialogFileTreeWidget* open()
    {
        choosing = start(dialogs->chooseFolder(QStringLiteral("mine.copyTo")));
        auto* tree = qobject_cast<DialogFileTreeWidget*>(host->content(FileDialogs::fileTreeTag));
        EXPECT_NE(tree, nullptr);
        EXPECT_TRUE(waitForPage(tree));
        return tree;
    }
    // Both parts are needed: there may be no current page yet, and a page that exists may still be
    // loading its rows.
    bool waitForPage(DialogFileTreeWidget* tree)
    {
        return waitUntil([tree] { return tree->currentPage() != nullptr && !tree->currentPage()->isLoading(); });
    }
    static QStringList shown(DialogFileTreeWidget* tree)
    {
        QStringList names;
        for (const FolderRow& row : tree->currentPage()->rows().rows()) {
            names.append(row.name);
        }
        return names;
    }
    // Finds the row by path, not by the shown name, because a USB disk is listed under its label.
    // Emitting the list's clicked signal stands for the mouse click, and the wait lets the page of
    // the opened folder load before the test goes on.
    void openRow(DialogFileTreeWidget* tree, const QString& path)
    {
        FileChildChooseViewPage* page = tree->currentPage();
        const int row = page->rows().rowOf(path);
        ASSERT_GE(row, 0) << path.toStdString();
        page->list()->clicked(page->rows().index(row));
        ASSERT_TRUE(waitForPage(tree));
    }

    QTemporaryDir stick;
    // A member, so the pending answer outlives open(). It holds the chosen path after OK and
    // nullopt after cancel or close; opening again replaces it.
    Started<std::optional<QString>> choosing;
};

TEST_F(FileChooserTest, OkAtOnceGivesTheRoot)
{
    DialogFileTreeWidget* tree = open();
    EXPECT_EQ(tree->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("Copy to"));
    // No row was opened, so the starting folder "/" is the choice.
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("ok"));
    ASSERT_TRUE(waitUntil([&] { return choosing.done(); }));
    EXPECT_EQ(choosing.value(), std::optional<QString>(QStringLiteral("/")));
}

TEST_F(FileChooserTest, CancelAndTheCloseIconGiveNothing)
{
    open();
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("cancel"));
    ASSERT_TRUE(waitUntil([&] { return choosing.done(); }));
    EXPECT_EQ(choosing.value(), std::nullopt);
    // The second round also shows that the chooser can be opened again after a cancel.
    open();
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return choosing.done(); }));
    EXPECT_EQ(choosing.value(), std::nullopt);
}

TEST_F(FileChooserTest, ListsOnlyFoldersThatMayBeChosenWithUsbDisksUnderTheirLabels)
{
    // Docs is the only one of these five that may be listed. The name /m3u8old shows that more
    // than the exact name m3u8 is left out, and the plain file put below must not appear either.
    for (const char* folder : {"/Docs", "/m3u8", "/m3u8old", "/Camera_Record", "/摄像头收录"}) {
        makeFolder(QString::fromUtf8(folder));
    }
    put(QStringLiteral("/file.txt"));
    DialogFileTreeWidget* tree = open();
    QStringList names = shown(tree);
    // Sorted because this test is about which names appear, not in what order.
    names.sort();
    EXPECT_EQ(names, (QStringList {"Docs", "Travel Stick"}));
    // The disk's folder still goes by its path.
    openRow(tree, QStringLiteral("/sdb1"));
    EXPECT_EQ(tree->controller().currentPath.value(), QStringLiteral("/sdb1"));
    EXPECT_EQ(tree->breadcrumb()->path(), QStringLiteral("/sdb1"));
}

TEST_F(FileChooserTest, FurtherPagesLoadAsTheListIsScrolled)
{
    for (int index = 0; index < 250; ++index) {
        // The number is padded to three digits, giving d000 to d249, so the 250 names have equal
        // length.
        makeFolder(QStringLiteral("/many/d%1").arg(index, 3, 10, QLatin1Char('0')));
    }
    DialogFileTreeWidget* tree = open();
    openRow(tree, QStringLiteral("/many"));
    FileChildChooseViewPage* page = tree->currentPage();
    EXPECT_EQ(page->rows().rowCount(), 100);
    QScrollBar* bar = page->list()->verticalScrollBar();
    // Each round jumps to the end of the list, which asks for the next page: 100 rows become 200,
    // then 250. Two rounds are enough; the limit of five keeps a list that stops growing from
    // looping for ever.
    for (int round = 0; round < 5 && page->rows().rowCount() < 250; ++round) {
        const int before = page->rows().rowCount();
        bar->setValue(bar->maximum());
        // Either outcome ends the wait, so a round that finds nothing further does not run into
        // the timeout.
        ASSERT_TRUE(waitUntil([&] { return page->rows().rowCount() > before || page->state().noMore.value(); }));
    }
    EXPECT_EQ(page->rows().rowCount(), 250);
    EXPECT_TRUE(page->state().noMore.value());
}

TEST_F(FileChooserTest, TheBreadcrumbGoesBackToALevelAndMakesItTheChoice)
{
    makeFolder(QStringLiteral("/one/two/three"));
    DialogFileTreeWidget* tree = open();
    openRow(tree, QStringLiteral("/one"));
    openRow(tree, QStringLiteral("/one/two"));
    openRow(tree, QStringLiteral("/one/two/three"));
    // The root counts as a level, so three opened folders make four pages and four breadcrumb
    // parts.
    EXPECT_EQ(tree->pages().size(), 4U);
    EXPECT_EQ(tree->breadcrumb()->partCount(), 4);
    EXPECT_TRUE(tree->breadcrumb()->text().contains(QStringLiteral("Root directory")));
    // The link's text is the index of the part: 0 is the root and 1 is /one. Going back drops the
    // two pages above it, which leaves two.
    Q_EMIT tree->breadcrumb()->linkActivated(QStringLiteral("1"));
    EXPECT_EQ(tree->pages().size(), 2U);
    EXPECT_EQ(tree->controller().currentPath.value(), QStringLiteral("/one"));
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("ok"));
    ASSERT_TRUE(waitUntil([&] { return choosing.done(); }));
    EXPECT_EQ(choosing.value(), std::optional<QString>(QStringLiteral("/one")));
}

TEST_F(FileChooserTest, ANewFolderShowsUpInEveryOpenPage)
{
    makeFolder(QStringLiteral("/one"));
    DialogFileTreeWidget* tree = open();
    openRow(tree, QStringLiteral("/one"));
    // Attached to the root page, which now lies under the page of /one, before the folder is made,
    // so it counts reloads from here on.
    QSignalSpy rootReloads(tree->pages().front().data(), &FileChildChooseViewPage::loaded);
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("newFolder"));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::newFolderTag); }));
    auto* field = host->content(FileDialogs::newFolderTag)->findChild<MyTextField*>(QStringLiteral("name"));
    QTest::keyClicks(field->input(), QStringLiteral("made"));
    clickIn(FileDialogs::newFolderTag, QStringLiteral("confirm"));
    // The folder is made in the page's current folder, /one, and its row must appear without the
    // page being opened again.
    ASSERT_TRUE(waitUntil([&] { return tree->currentPage()->rows().rowOf(QStringLiteral("/one/made")) >= 0; }));
    EXPECT_TRUE(toasted(QStringLiteral("Created successfully")));
    EXPECT_TRUE(isOpen(FileDialogs::fileTreeTag));

    // Closing the new-folder dialog without making one says nothing.
    toasts.clear();
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("newFolder"));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::newFolderTag); }));
    clickIn(FileDialogs::newFolderTag, QStringLiteral("close"));
    // Gives a late toast the chance to arrive before the list is checked to be empty.
    drainEvents();
    EXPECT_TRUE(toasts.empty());
    // The root page below it reloaded too.
    ASSERT_TRUE(waitUntil([&] { return rootReloads.count() >= 1; }));
    EXPECT_GE(tree->pages().front()->rows().rowOf(QStringLiteral("/one")), 0);
}

TEST_F(FileChooserTest, ALongNameWrapsInTheBreadcrumb)
{
    FileChooseBreadcrumb crumb;
    crumb.setPath(QStringLiteral("/averyveryveryveryveryveryveryveryveryverylongfoldername"));
    EXPECT_TRUE(crumb.wordWrap());
    // U+200B is a zero-width space. Word wrap breaks a line only where the text allows it, and a
    // name without spaces offers no such place until these are put in.
    EXPECT_TRUE(crumb.text().contains(QChar(0x200B)));
    // The path handed back must be free of those invisible characters, or it would name a folder
    // that does not exist.
    EXPECT_EQ(crumb.folderOfPart(1), QStringLiteral("/averyveryveryveryveryveryveryveryveryverylongfoldername"));
}

} // namespace
