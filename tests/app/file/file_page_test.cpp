// The file page against the fake device, with real widgets offscreen and the real transfer queue:
// the folders below the starting one, going back and the path bar following, breadcrumb taps,
// load-more asking once for the new page only, a rename reloading only its folder and a restore
// (no sources) its target, a USB removal three folders deep returning to "/" (a second one doing
// nothing), and drops (refused on the partner area, three files giving three uploads).
#include "tests/app/file/file_test_support.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/file/file_breadcrumb.h"
#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file/file_explorer.h"
#include "app/pages/file/file_page.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_toolbar_buttons.h"
#include "app/pages/file/local_file_chooser.h"
#include "nas_core/state/controller_registry.h"
#include "nas_router/router.h"
#include "nas_sdk/notification/usb_changed_event.h"
#include "app/transfers/transfer_queue.h"

#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using namespace file_test;

// Picks no files, and the folder the test names (none unless told).
class NoChooser final : public LocalFileChooser {
public:
    std::optional<QString> folder;
    QCoro::Task<QStringList> pickFiles() override { co_return QStringList(); }
    QCoro::Task<std::optional<QString>> pickFolder() override { co_return folder; }
};

// The database's queue, recording what it was asked to queue.
class RecordingQueue final : public TransferQueue {
public:
    // Grows over all calls and is not cleared, so a test that drops twice sees the requests of
    // both drops together.
    QList<TransferRequest> queued;
    QCoro::Task<TransferQueueOutcome> enqueue(QList<TransferRequest> requests) override
    {
        // The copy for the record is taken first, because the next line moves the list away.
        queued.append(requests);
        auto writing = inner_->enqueue(std::move(requests));
        const TransferQueueOutcome outcome = co_await std::move(writing);
        co_return outcome;
    }

private:
    // Requests go on to the real queue, so the caller gets a genuine outcome and not one made up
    // for the test.
    std::shared_ptr<TransferQueue> inner_ = TransferQueue::inDatabase();
};

// Puts a router into the fixture's window and lets each test open the page itself, after filling
// the device. Tests then act through the page, its breadcrumb or the event bus, and read back the
// page's state, the device's requests and the recorded queue.
class FilePageTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Both temporary folders are needed on the real disk, one for the image cache and one for
        // files to drop and download targets.
        ASSERT_TRUE(imageDisk.isValid());
        ASSERT_TRUE(local.isValid());
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        router = new Router(registry, host, window.get());
        column->addWidget(router);
    }
    void TearDown() override
    {
        // This pointer does not own the page, which was handed to a widget inside the window; it
        // is only cleared so that it cannot be used further.
        page = nullptr;
        // The router was built on registry and host, so it is deleted while both still exist. The
        // drain below lets events left by the deletion run before the base fixture is taken down.
        delete router;
        router = nullptr;
        drainEvents();
        FileTest::TearDown();
    }

    // Builds the page as a route would, with the starting folder passed in the query; with no path
    // the query stays empty and the page starts at "/". The services are replaced by the fixture's
    // clock, chooser, queue and toast list.
    void openPage(const QString& path = QString())
    {
        RouteContext context;
        context.router = router;
        context.dialogs = host;
        context.controllers = &registry;
        if (!path.isEmpty()) {
            context.query.insert(QStringLiteral("path"), path);
        }
        FilePage::Services services;
        services.dialogs = dialogs;
        services.chooser = chooser;
        services.queue = queue;
        ImageLoader::Services imageServices;
        imageServices.diskRoot = imageDisk.path();
        services.images = std::make_shared<ImageLoader>(imageServices);
        services.listing.clock = &clock;
        // Listing toasts go into the same list as the others, so toasted() finds them too.
        services.listing.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.push_back(text); };
        services.clock = &clock;
        // The page is told it is visible whatever the state of the offscreen window.
        services.isShown = [] { return true; };
        // Made without a parent, since the provider created next takes it and ties it to the
        // window.
        page = new FilePage(context, nullptr, std::move(services));
        // As in the window: the page below the texts' provider, which tells it of a new language.
        window->layout()->addWidget(new nas_file_manager::TranslationProvider(page, window.get()));
        page->show();
        ASSERT_TRUE(waitUntil([this] { return shownAndLoaded(); }));
    }

    // The page counts as ready when an explorer exists, its face is no longer 0 and its state has
    // the page's own path. The last condition rejects an explorer that still belongs to another
    // folder.
    bool shownAndLoaded() const
    {
        FileExplorer* explorer = page->currentExplorer();
        return explorer != nullptr && explorer->face() != 0 && page->currentPath() == explorer->state().path;
    }
    FileExplorer* explorer() const { return page->currentExplorer(); }
    // The ASSERT leaves only this helper. A test goes on after a failed wait, so its later
    // failures may just follow from this one.
    void waitShown(const QString& path)
    {
        ASSERT_TRUE(waitUntil([&] { return page->currentPath() == path && shownAndLoaded(); })) << page->currentPath().toStdString();
    }
    // Tests compare this count with an earlier one, because opening a page deep in the tree can
    // already have listed the folders above it. The starting folder is written "/." here.
    std::size_t listingsOf(const std::string& folder) const { return requestsTo("/fs/file" + folder); }
    // Returns the page numbers in the order they were asked for, with "?" for a request that named
    // none. Paths must match exactly, so listings of subfolders are not mixed in.
    std::vector<std::string> pagesAskedOf(const std::string& folder) const
    {
        std::vector<std::string> pages;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == "/orvanas/fs/file" + folder) {
                pages.push_back(request.queryValue("page").value_or("?"));
            }
        }
        return pages;
    }

    ControllerRegistry registry;
    Router* router = nullptr;
    FilePage* page = nullptr;
    QTemporaryDir imageDisk;
    QTemporaryDir local;
    // Shared with the page's services, so the test sees just what the page queued.
    std::shared_ptr<RecordingQueue> queue = std::make_shared<RecordingQueue>();
    std::shared_ptr<NoChooser> chooser = std::make_shared<NoChooser>();
};

// The page opens straight at /a/b, yet back leads to /a and then "/". The folders above the
// starting one must therefore have been put below it.
TEST_F(FilePageTest, StartsAtThePathWithItsFoldersBelowAndThePathBarFollows)
{
    put(QStringLiteral("/a/b/c.txt"));
    openPage(QStringLiteral("/a/b"));
    waitShown(QStringLiteral("/a/b"));
    EXPECT_EQ(page->breadcrumb()->path(), QStringLiteral("/a/b"));
    const QString trail = page->breadcrumb()->trail()->text();
    EXPECT_TRUE(trail.contains(QStringLiteral("All files"))) << trail.toStdString();
    EXPECT_EQ(explorer()->model()->rowCount(), 1);

    page->navigator()->back();
    waitShown(QStringLiteral("/a"));
    EXPECT_EQ(page->breadcrumb()->path(), QStringLiteral("/a"));
    page->navigator()->back();
    waitShown(QStringLiteral("/"));
}

TEST_F(FilePageTest, BreadcrumbPartsReturnToTheirFolders)
{
    put(QStringLiteral("/a/b/c/d.txt"));
    openPage(QStringLiteral("/a/b/c"));
    waitShown(QStringLiteral("/a/b/c"));
    // The links carry a position in the path: "0" is the first folder, here /a, and "-1" stands
    // for the start, "/".
    Q_EMIT page->breadcrumb()->trail()->linkActivated(QStringLiteral("0"));
    waitShown(QStringLiteral("/a"));
    page->openFolder(QStringLiteral("/a/b"));
    waitShown(QStringLiteral("/a/b"));
    Q_EMIT page->breadcrumb()->trail()->linkActivated(QStringLiteral("-1"));
    waitShown(QStringLiteral("/"));
}

// 45 files make two listings, 30 entries on page 0 and the other 15 on page 1.
TEST_F(FilePageTest, LoadMoreAsksOnceForTheNewPageOnly)
{
    for (int index = 0; index < 45; ++index) {
        put(QStringLiteral("/big/f%1.txt").arg(index, 2, 10, QLatin1Char('0')));
    }
    openPage(QStringLiteral("/big"));
    waitShown(QStringLiteral("/big"));
    ASSERT_EQ(explorer()->model()->rowCount(), 30);
    EXPECT_EQ(pagesAskedOf("/big"), (std::vector<std::string> {"0"}));

    // Scrolled to the end, twice before the answer comes.
    FileEntryView* view = explorer()->view();
    // A low view makes sure that 30 entries do not fit, so there is a scroll range to reach the
    // end of.
    view->resize(view->width(), 300);
    drainEvents();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() - 1);
    ASSERT_TRUE(waitUntil([&] { return explorer()->model()->rowCount() == 45; }));
    drainEvents();
    // With all 45 entries loaded, reaching the end again must not ask for a page 2.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    drainEvents();
    // One "1" shows that the two scrolls shared a request, and the single "0" that the first page
    // was not fetched again.
    EXPECT_EQ(pagesAskedOf("/big"), (std::vector<std::string> {"0", "1"}));
}

TEST_F(FilePageTest, ARenameReloadsOnlyItsFolderAndARestoreItsTarget)
{
    put(QStringLiteral("/x/one.txt"));
    put(QStringLiteral("/x/y/two.txt"));
    openPage(QStringLiteral("/x/y"));
    waitShown(QStringLiteral("/x/y"));
    // Both folders may have been listed while the page opened, so the checks count from here.
    const std::size_t ofX = listingsOf("/x");
    const std::size_t ofY = listingsOf("/x/y");

    // The renamed file lies in /x, which is not the folder on screen. Its listing still has to be
    // fetched again, while the visible /x/y is left alone.
    NasEventBus::fire(FileRenameEvent {{QStringLiteral("/x/one.txt")}, QStringLiteral("uno.txt")});
    ASSERT_TRUE(waitUntil([&] { return listingsOf("/x") == ofX + 1; }));
    // Gives a mistaken extra reload the chance to show itself before the count of the other folder
    // is read.
    drainEvents();
    EXPECT_EQ(listingsOf("/x/y"), ofY);

    // A restore names no sources: only its target reloads.
    NasEventBus::fire(FileMoveEvent {{}, QStringLiteral("/x/y")});
    ASSERT_TRUE(waitUntil([&] { return listingsOf("/x/y") == ofY + 1; }));
    drainEvents();
    EXPECT_EQ(listingsOf("/x"), ofX + 1);
}

// A removal sends the page to "/" only if no other removal came before it without an addition in
// between. The device named in the event differs between the first two removals, and the second is
// ignored all the same.
TEST_F(FilePageTest, AUsbRemovalThreeDeepReturnsToTheRootOnce)
{
    put(QStringLiteral("/a/b/c/d.txt"));
    openPage(QStringLiteral("/a/b/c"));
    waitShown(QStringLiteral("/a/b/c"));
    // Taken before the event, so that a fresh listing of the root can be told from the one made on
    // opening.
    const std::size_t ofRoot = listingsOf("/.");
    NasEventBus::fire(push::UsbChangedEvent(QStringLiteral("remove_/dev/sdb1")));
    waitShown(QStringLiteral("/"));
    ASSERT_TRUE(waitUntil([&] { return listingsOf("/.") > ofRoot; }));

    // A second removal before any addition leaves the page where it is.
    page->openFolder(QStringLiteral("/a"));
    waitShown(QStringLiteral("/a"));
    NasEventBus::fire(push::UsbChangedEvent(QStringLiteral("remove_/dev/sdc1")));
    // Nothing is expected to happen, so there is nothing to wait for; pending events are run and
    // the path must be unchanged.
    drainEvents();
    EXPECT_EQ(page->currentPath(), QStringLiteral("/a"));

    // After an addition a removal returns again.
    NasEventBus::fire(push::UsbChangedEvent(QStringLiteral("add_/dev/sdc1")));
    drainEvents();
    NasEventBus::fire(push::UsbChangedEvent(QStringLiteral("remove_/dev/sdc1")));
    waitShown(QStringLiteral("/"));
}

TEST_F(FilePageTest, DropsOnThePartnerAreaAreRefusedAndThreeFilesGiveThreeUploads)
{
    makeFolder(QStringLiteral("/m3u8/x"));
    makeFolder(QStringLiteral("/photos"));
    openPage(QStringLiteral("/m3u8/x"));
    waitShown(QStringLiteral("/m3u8/x"));
    QList<QUrl> urls;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        const QString file = local.filePath(QString::fromLatin1(name));
        // The file object ends with each turn of the loop, which writes out and closes the file
        // before it is dropped.
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("picture");
        urls.append(QUrl::fromLocalFile(file));
    }
    QMimeData dropped;
    dropped.setUrls(urls);
    // Refused by the folder on show: the very same three files are accepted further down in
    // /photos.
    page->handleDrop(dropped);
    drainEvents();
    EXPECT_TRUE(toasted(QStringLiteral("This folder does not support upload operations")));
    EXPECT_TRUE(queue->queued.isEmpty());

    Q_EMIT page->breadcrumb()->trail()->linkActivated(QStringLiteral("-1"));
    waitShown(QStringLiteral("/"));
    page->openFolder(QStringLiteral("/photos"));
    waitShown(QStringLiteral("/photos"));
    page->handleDrop(dropped);
    // The name-clash question first.
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::normalDialogTag); }));
    clickIn(FileDialogs::normalDialogTag, QStringLiteral("confirm"));
    // Queuing begins only once the question has been confirmed, so the test waits for the requests
    // to arrive.
    ASSERT_TRUE(waitUntil([&] { return queue->queued.size() == 3; }));
    QStringList names;
    for (const TransferRequest& request : queue->queued) {
        EXPECT_EQ(request.direction, JobAction::upload);
        EXPECT_EQ(request.destination, QStringLiteral("/photos"));
        names.append(request.name);
    }
    // The requests keep the order of the dropped links.
    EXPECT_EQ(names, (QStringList {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));

    // A link that is no local file is refused with a notice; nothing is queued.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.invalid/x.jpg"))});
    page->handleDrop(link);
    drainEvents();
    EXPECT_TRUE(toasted(QStringLiteral("Unsupported file type")));
    // Still the three from the earlier drop, as the queue's record is not cleared.
    EXPECT_EQ(queue->queued.size(), 3);
}

} // namespace

namespace {

using namespace file_test;

TEST_F(FilePageTest, SharingDualBackupAndFavouritesAreListedAgain)
{
    makeFolder(QStringLiteral("/docs"));
    openPage();
    waitShown(QStringLiteral("/"));
    // Looks the folder up anew on each call. The entry returned is a copy, so one kept from before
    // an action would still show the old marks.
    const auto docs = [this] {
        for (const SdkFileItem& entry : explorer()->state().items.values()) {
            if (entry.absolutePath() == QLatin1String("/docs")) {
                return entry;
            }
        }
        // An entry without a path stands for "not found", which the assertion below turns into a
        // clear failure.
        return SdkFileItem();
    };
    ASSERT_EQ(docs().absolutePath(), QStringLiteral("/docs"));
    const std::shared_ptr<FileState> state = explorer()->controller().sharedState();

    // Waits for the mark to appear in the listed entry and not just for the action to end, so each
    // step also proves that the folder was listed again. The next row then gets the updated entry.
    auto sharing = page->actions().runRow(state, FileMenuRules::Row::share, docs());
    ASSERT_TRUE(waitUntil([&] { return docs().isShared(); }));
    EXPECT_TRUE(toasted(QStringLiteral("Successfully shared")));
    auto dual = page->actions().runRow(state, FileMenuRules::Row::dual, docs());
    ASSERT_TRUE(waitUntil([&] { return docs().isDual(); }));
    auto undual = page->actions().runRow(state, FileMenuRules::Row::undual, docs());
    ASSERT_TRUE(waitUntil([&] { return !docs().isDual(); }));
    auto unsharing = page->actions().runRow(state, FileMenuRules::Row::unshare, docs());
    ASSERT_TRUE(waitUntil([&] { return !docs().isShared(); }));
    auto favourite = page->actions().runRow(state, FileMenuRules::Row::favorite, docs());
    ASSERT_TRUE(waitUntil([&] { return toasted(QStringLiteral("Favorite created successfully")); }));
    // The marks are read straight from the device's storage under its lock. It is held to the end
    // of the test, so anything that waits on the device belongs above this line.
    const auto held = device.storage().lock();
    ASSERT_EQ(device.storage().marks().favourites().size(), 1U);
    EXPECT_EQ(device.storage().marks().favourites().front().path, QStringLiteral("/docs"));
}

} // namespace

namespace {

using namespace file_test;

TEST_F(FilePageTest, ThePathBarAndTheToolbarRetranslate)
{
    makeFolder(QStringLiteral("/docs"));
    openPage(QStringLiteral("/docs"));
    waitShown(QStringLiteral("/docs"));
    EXPECT_TRUE(page->breadcrumb()->trail()->text().contains(QStringLiteral("All files")));
    // True switches the texts to Chinese and false back to English. There is no navigation in
    // between, so the open page has to renew its own texts.
    setLanguage(true);
    drainEvents();
    EXPECT_TRUE(page->breadcrumb()->trail()->text().contains(QStringLiteral("全部文件")))
        << page->breadcrumb()->trail()->text().toStdString();
    // Each character of a name may break the line.
    EXPECT_TRUE(page->breadcrumb()->trail()->text().remove(QChar(0x200B)).contains(QStringLiteral("docs")));
    setLanguage(false);
    drainEvents();
    EXPECT_TRUE(page->breadcrumb()->trail()->text().contains(QStringLiteral("All files")));
}

} // namespace

namespace {

using namespace file_test;

// The folder has 45 files and one subfolder, 46 entries, and one is unticked, which leaves 45 to
// queue. Only 30 are loaded, so the rest must be fetched for the download.
TEST_F(FilePageTest, ADownloadInSelectAllModeTakesTheWholeFolderLessTheUntickedWithEachEntrysSize)
{
    for (int index = 0; index < 45; ++index) {
        // Makes each size tell its file: f00 has 1 byte and f44 has 45.
        put(QStringLiteral("/big/f%1.txt").arg(index, 2, 10, QLatin1Char('0')), QByteArray(index + 1, 'x'));
    }
    makeFolder(QStringLiteral("/big/sub"));
    openPage(QStringLiteral("/big"));
    waitShown(QStringLiteral("/big"));
    ASSERT_EQ(explorer()->model()->rowCount(), 30);
    // Without a folder here the chooser would answer that none was picked, and the download would
    // have no destination.
    chooser->folder = local.path();

    FileExplorerController& controller = explorer()->controller();
    auto selecting = controller.headerClicked();
    drainEvents();
    ASSERT_TRUE(explorer()->state().isAllSelect);
    const SdkFileItem unticked = explorer()->state().items.values().at(5);
    // With everything selected, this call takes the entry out of the selection.
    controller.selection().selectOne(true, unticked);

    auto downloading = page->actions().runBar(controller.sharedState(), FileMenuRules::BarButton::download);
    ASSERT_TRUE(waitUntil([&] { return queue->queued.size() == 45; })) << queue->queued.size();
    drainEvents();
    // Checked again after the drain, since the wait above stops at 45 and would miss requests
    // queued after that.
    EXPECT_EQ(queue->queued.size(), 45);
    for (const TransferRequest& request : queue->queued) {
        EXPECT_NE(request.name, unticked.fileName());
        EXPECT_EQ(request.direction, JobAction::download);
        if (request.name == QLatin1String("sub")) {
            EXPECT_FALSE(request.isFile);
        } else {
            EXPECT_TRUE(request.isFile) << request.name.toStdString();
            // Takes the two digits out of the name: f07.txt gives 7, so its size must be 8. This
            // also holds for files beyond the first page, whose entries were not loaded in the
            // view.
            EXPECT_EQ(request.size, request.name.mid(1, 2).toInt() + 1) << request.name.toStdString();
        }
    }
}

} // namespace

namespace {

using namespace file_test;

// Key and direction are chosen in separate visits to the popup, and a choice of direction must
// keep the key chosen before.
TEST_F(FilePageTest, TheSortPopupSortsByTheChosenKeyAndDirectionWithFoldersFirst)
{
    put(QStringLiteral("/s/mid.txt"), QByteArray(50, 'm'));
    put(QStringLiteral("/s/big.txt"), QByteArray(90, 'b'));
    put(QStringLiteral("/s/small.txt"), QByteArray(10, 's'));
    makeFolder(QStringLiteral("/s/zfolder"));
    openPage(QStringLiteral("/s"));
    waitShown(QStringLiteral("/s"));
    const auto names = [this] {
        QStringList shown;
        for (const SdkFileItem& entry : explorer()->state().items.values()) {
            shown.append(entry.fileName());
        }
        return shown;
    };
    FileOrder* order = page->breadcrumb()->order();
    ASSERT_NE(order, nullptr);
    order->click();
    ASSERT_TRUE(isOpen(FileOrder::tag));
    EXPECT_TRUE(order->isOpen());
    clickIn(FileOrder::tag, QStringLiteral("sortSize"));
    drainEvents();
    // Choosing a row closes the popup, so it is opened again before each further choice.
    EXPECT_FALSE(isOpen(FileOrder::tag));
    EXPECT_EQ(page->sdk().orderItem.value(), OrderItem::size);
    order->click();
    clickIn(FileOrder::tag, QStringLiteral("sortAsc"));
    drainEvents();
    EXPECT_FALSE(page->sdk().isDesc.value());
    // Ascending gives 10, 50, 90 bytes and descending the reverse, with the folder ahead both
    // times. The lists are read after a drain alone, so the loaded entries are put in order
    // without waiting for the device.
    EXPECT_EQ(names(), (QStringList {QStringLiteral("zfolder"), QStringLiteral("small.txt"), QStringLiteral("mid.txt"),
                           QStringLiteral("big.txt")}));
    order->click();
    clickIn(FileOrder::tag, QStringLiteral("sortDesc"));
    drainEvents();
    EXPECT_EQ(names(), (QStringList {QStringLiteral("zfolder"), QStringLiteral("big.txt"), QStringLiteral("mid.txt"),
                           QStringLiteral("small.txt")}));
}

} // namespace
