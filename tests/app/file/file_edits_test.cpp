// Rename, new folder, extraction and restore against the fake device: the extension question,
// the name rules, where an archive goes and whether its folder is made first, the refusals of
// an extraction, and the restore's event.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_state.h"
#include "app/pages/widgets/file_dialogs/dialog_file_tree_widget.h"
#include "app/pages/widgets/file_dialogs/file_child_choose_view_page.h"
#include "app/pages/widgets/file_dialogs/file_name_dialog.h"
#include "nas_core/widgets/my_text_field.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using namespace file_test;

// Runs FileEdits against a fake device and judges each action by the request bodies it sent, the
// toasts it showed and the events it raised. Actions started with start() are coroutines that can
// pause on a dialog, so a test waits for the dialog, clicks a button by object name and then waits
// for done() before it reads the result. The fixture adds the object under test and a seeded
// /docs/a.txt to the base fixture, which supplies the device, clock and dialog host. Rename and
// new-folder rules run from tables, while extraction and restore have a test per situation.
// Request and event records build up over a test, so a second action in it is checked against
// running totals.
class FileEditsTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // The last service, which answers whether a folder exists, is left empty here, so the
        // question goes to the device. One extraction test below supplies its own answer instead.
        edits = std::make_unique<FileEdits>(FileEdits::Services {dialogs, &clock, countingDetail(), {}});
        put(QStringLiteral("/docs/a.txt"), "a");
    }
    void TearDown() override
    {
        // The object was given the base fixture's dialogs and a pointer to its clock, so it goes
        // before the base tears anything down.
        edits.reset();
        FileTest::TearDown();
    }
    // Types into the name dialog under `tag` and presses OK.
    void typeAndOk(const QString& tag, const QString& text)
    {
        QWidget* dialog = host->content(tag);
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<MyTextField*>(QStringLiteral("name"));
        ASSERT_NE(field, nullptr);
        // Selecting first makes the typed text replace what the field holds, such as the old name
        // or a refused attempt. Real key clicks also pass through the field's own filtering, which
        // setting the text directly could bypass.
        field->input()->selectAll();
        QTest::keyClicks(field->input(), text);
        clickIn(tag, QStringLiteral("confirm"));
    }
    // Writes the archive straight to the directory behind the device, without a request, so it
    // never shows up in the request counts. It always holds the single file inside.txt, and
    // leaving out the password gives an unprotected archive.
    void writeZip(const QString& devicePath, std::optional<QString> password = std::nullopt)
    {
        // The archive's parent folder, such as /in, may not exist yet.
        QDir().mkpath(QFileInfo(device.rootPath() + devicePath).path());
        ASSERT_TRUE(ZipArchive::write(device.rootPath() + devicePath, {{QStringLiteral("inside.txt"), "in"}}, password));
    }

    std::unique_ptr<FileEdits> edits;
};

// One row of the rename table. The expected outcome hangs on sent: an empty value means the name
// is refused before a request, any other value is the new name the device must receive.
struct RenameCase {
    std::string name;
    QString oldName;
    bool isFile;
    QString typed;
    // True confirms the new extension. False presses cancel, which still renames but keeps the old
    // extension: typing "b" for a.txt then sends "b.txt".
    std::optional<bool> extensionAnswer; // none: no question is expected
    QString sent;                        // "" when nothing is sent
    QString toast;
};

class Rename : public FileEditsTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Rename, AsksAboutTheExtensionAndSendsTheNameOnly)
{
    const RenameCase& wanted = GetParam();
    const QString path = QStringLiteral("/docs/") + wanted.oldName;
    // SetUp has already made a.txt; another old name is created here as the file or folder the row
    // asks for.
    if (wanted.oldName != QLatin1String("a.txt")) {
        wanted.isFile ? put(path, "x") : makeFolder(path);
    }
    auto renaming = start(edits->rename(path, wanted.oldName, wanted.isFile, wanted.typed));
    // Rows without an answer click nothing, so a question that opened unexpectedly would leave the
    // coroutine waiting and fail the done() check below.
    if (wanted.extensionAnswer.has_value()) {
        ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::normalDialogTag); }));
        clickIn(FileDialogs::normalDialogTag, *wanted.extensionAnswer ? QStringLiteral("confirm") : QStringLiteral("cancel"));
    }
    ASSERT_TRUE(waitUntil([&] { return renaming.done(); }));
    const auto sent = bodiesTo("/fs/rename");
    if (wanted.sent.isEmpty()) {
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(renaming.value()); // the dialog stays for a correction
    } else {
        ASSERT_EQ(sent.size(), 1U);
        // The path is the full old path, while new_name is the bare name without its folder.
        EXPECT_EQ(sent[0]["path"], path.toStdString());
        EXPECT_EQ(sent[0]["new_name"], wanted.sent.toStdString());
        EXPECT_TRUE(renaming.value());
        EXPECT_EQ(events->count("FileRenameEvent"), 1);
    }
    // Comparing the whole list demands exactly one toast, so a refusal followed by a second
    // message fails too.
    EXPECT_EQ(toasts, (std::vector<QString> {wanted.toast}));
}

// The folder row goes from v1.2 to v1.3, which would look like a change from .2 to .3 if it were a
// file; being a folder, it must bring no question. The blank row types two spaces and gets the
// same answer as an empty name. The control row holds a tab.
INSTANTIATE_TEST_SUITE_P(Table, Rename,
    ::testing::Values(RenameCase {"KeepTheExtension", "a.txt", true, "b", false, "b.txt", "Rename successfully"},
        RenameCase {"DropTheExtension", "a.txt", true, "b", true, "b", "Rename successfully"},
        RenameCase {"ChangeTheExtension", "a.txt", true, "b.md", true, "b.md", "Rename successfully"},
        RenameCase {"SameExtensionAsksNothing", "a.txt", true, "c.txt", std::nullopt, "c.txt", "Rename successfully"},
        RenameCase {"AFolderHasNoExtension", "v1.2", false, "v1.3", std::nullopt, "v1.3", "Rename successfully"},
        RenameCase {"Empty", "a.txt", true, "", std::nullopt, "", "Name cannot be empty"},
        RenameCase {"Blank", "a.txt", true, "  ", std::nullopt, "", "Name cannot be empty"},
        RenameCase {"Special", "a.txt", true, "a:b.txt", std::nullopt, "", "Cannot contain special characters"},
        RenameCase {"DotDot", "a.txt", true, "..", std::nullopt, "", "Cannot contain special characters"},
        RenameCase {"Control", "a.txt", true, "a\tb.txt", std::nullopt, "", "Cannot contain special characters"}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST_F(FileEditsTest, TheExtensionQuestionNamesBothExtensions)
{
    auto renaming = start(edits->rename(QStringLiteral("/docs/a.txt"), QStringLiteral("a.txt"), true, QStringLiteral("b.md")));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::normalDialogTag); }));
    QWidget* question = host->content(FileDialogs::normalDialogTag);
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("content"))->text(),
        QStringLiteral("Change the file extension from .txt to .md"));
    // Closing gives up the rename entirely, unlike cancel, which goes on with the old extension.
    clickIn(FileDialogs::normalDialogTag, QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return renaming.done(); }));
    EXPECT_FALSE(renaming.value());
    EXPECT_EQ(requestsTo("/fs/rename"), 0U);
}

TEST_F(FileEditsTest, TheRenameDialogClosesAfterTheRequestAndStaysForACorrection)
{
    edits->fileRename(QStringLiteral("/docs/a.txt"), QStringLiteral("a.txt"), true);
    // There is no wait here: the dialog has to be open by the time fileRename returns.
    ASSERT_TRUE(isOpen(FileDialogs::renameTag));
    EXPECT_EQ(host->content(FileDialogs::renameTag)->findChild<QLabel*>(QStringLiteral("title"))->text(),
        QStringLiteral("RenameFiles"));
    typeAndOk(FileDialogs::renameTag, QStringLiteral("x/y.txt"));
    // The toast shows that the refusal has been handled. Checking the dialog before that would
    // pass even if it were about to close.
    ASSERT_TRUE(waitUntil([&] { return !toasts.empty(); }));
    EXPECT_TRUE(isOpen(FileDialogs::renameTag));
    // The same dialog is used again, and the unchanged .txt extension means no question comes in
    // between.
    typeAndOk(FileDialogs::renameTag, QStringLiteral("z.txt"));
    ASSERT_TRUE(waitUntil([&] { return !isOpen(FileDialogs::renameTag); }));
    EXPECT_TRUE(exists(QStringLiteral("/docs/z.txt")));
}

// One row of the new-folder table. A row can have both a sent path and a toast: the request went
// out and the device refused it.
struct FolderCase {
    std::string name;
    QString parent;
    QString typed;
    QString sent; // "" when nothing is sent
    QString toast;
};

class NewFolder : public FileEditsTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(NewFolder, MakesTheFolderBelowItsParent)
{
    const FolderCase& wanted = GetParam();
    // Made for each row, though only the Taken row runs into it.
    makeFolder(QStringLiteral("/docs/taken"));
    auto making = start(edits->createNamedFolder(wanted.parent, wanted.typed));
    ASSERT_TRUE(waitUntil([&] { return making.done(); }));
    const auto sent = bodiesTo("/fs/mkdir");
    if (wanted.sent.isEmpty()) {
        EXPECT_TRUE(sent.empty());
    } else {
        ASSERT_EQ(sent.size(), 1U);
        EXPECT_EQ(sent[0]["path"], wanted.sent.toStdString());
    }
    // Success is read from the toast, not from sent, because Taken and ParentGone do send a
    // request and still make nothing.
    const bool made = wanted.toast.isEmpty();
    EXPECT_EQ(making.value().has_value(), made);
    EXPECT_EQ(events->count("FolderCreateEvent"), made ? 1 : 0);
    // A new folder is made silently, so success expects no toast at all.
    EXPECT_EQ(toasts, made ? std::vector<QString> {} : std::vector<QString> {wanted.toast});
}

// The root row guards the joining of parent and name: "/" and "x" must give "/x", not "//x". A
// leading space is kept, so " y" is sent as "/docs/ y". The last three rows are stopped before a
// request, the two before them by the device's answer.
INSTANTIATE_TEST_SUITE_P(Table, NewFolder,
    ::testing::Values(FolderCase {"AtTheRoot", "/", "x", "/x", ""},
        FolderCase {"BelowAFolder", "/docs", "x", "/docs/x", ""},
        FolderCase {"SentAsTyped", "/docs", " y", "/docs/ y", ""},
        FolderCase {"Taken", "/docs", "taken", "/docs/taken", "The folder already exists"},
        FolderCase {"ParentGone", "/gone", "x", "/gone/x", "File does not exist"},
        FolderCase {"Empty", "/docs", "", "", "Please enter the folder name"},
        FolderCase {"FullWidthQuestionMark", "/docs", QStringLiteral("a？"), "", "Cannot contain special characters"},
        FolderCase {"Dot", "/docs", ".", "", "Cannot contain special characters"}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST_F(FileEditsTest, TheNewFolderFieldDropsForbiddenCharactersAsTheyAreTyped)
{
    auto asking = start(edits->folderNew(QStringLiteral("/docs")));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::newFolderTag); }));
    auto* field = host->content(FileDialogs::newFolderTag)->findChild<MyTextField*>(QStringLiteral("name"));
    QTest::keyClicks(field->input(), QStringLiteral("a:b"));
    // The colon never reaches the field, so no toast is needed and the folder becomes /docs/ab.
    EXPECT_EQ(field->input()->text(), QStringLiteral("ab"));
    clickIn(FileDialogs::newFolderTag, QStringLiteral("confirm"));
    ASSERT_TRUE(waitUntil([&] { return asking.done(); }));
    EXPECT_EQ(asking.value(), std::optional<QString>(QStringLiteral("/docs/ab")));
    EXPECT_FALSE(isOpen(FileDialogs::newFolderTag));

    auto closing = start(edits->folderNew(QStringLiteral("/docs")));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::newFolderTag); }));
    clickIn(FileDialogs::newFolderTag, QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return closing.done(); }));
    // Closing the dialog gives no value, where confirming gave the full path of the new folder.
    EXPECT_EQ(closing.value(), std::nullopt);
}

TEST_F(FileEditsTest, ExtractingNextToAListedFolderMakesNoFolder)
{
    // The parent's own name contains ".zip", so the right target comes out only if the ending is
    // cut off. Removing the first match instead would turn /x.zip.d/a.zip into /x.d/a.zip.
    writeZip(QStringLiteral("/x.zip.d/a.zip"));
    makeFolder(QStringLiteral("/x.zip.d/a"));
    FileState::Services listing;
    listing.clock = &clock;
    listing.switches = [] { return FileEntryRules::Switches {}; };
    FileState state(QStringLiteral("/x.zip.d"), 30, listing);
    // The listing must be loaded before the extraction starts, since the folder "a" found in it is
    // what makes a mkdir request unnecessary.
    await(state.reload(0));
    auto unzipping = start(edits->fileUnzip(QStringLiteral("/x.zip.d/a.zip"), false, &state));
    // Stops after the first detail answer to check that the progress dialog is still open at that
    // point; it may close only once the extraction ends.
    ASSERT_TRUE(waitUntil([&] { return detailAnswers == 1; }));
    drainEvents();
    EXPECT_TRUE(isOpen(FileDialogs::unzipTag));
    ASSERT_TRUE(runUntil([&] { return unzipping.done(); }));
    EXPECT_EQ(requestsTo("/fs/mkdir"), 0U);
    const auto sent = bodiesTo("/fs/unzip");
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["dst_dir"], "/x.zip.d/a");
    // An unprotected archive sends no password key, not an empty one.
    EXPECT_FALSE(sent[0].contains("passwd"));
    EXPECT_TRUE(exists(QStringLiteral("/x.zip.d/a/inside.txt")));
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));
    EXPECT_TRUE(toasted(QStringLiteral("Decompression successful")));
    // No FolderCreateEvent appears, because the folder was already there.
    EXPECT_EQ(events->names, std::vector<std::string> {"FileUnzipEvent"});
}

TEST_F(FileEditsTest, WithoutAListingTheDeviceSaysWhetherTheFolderExists)
{
    writeZip(QStringLiteral("/in/b.zip"));
    auto first = start(edits->fileUnzip(QStringLiteral("/in/b.zip")));
    ASSERT_TRUE(runUntil([&] { return first.done(); }));
    // With neither a listing nor an existence service, the device is asked once.
    EXPECT_EQ(requestsTo("/fs/fileListExist"), 1U);
    EXPECT_EQ(bodiesTo("/fs/mkdir").size(), 1U);
    // The order matters: the folder is announced before the extraction into it.
    EXPECT_EQ(events->names, (std::vector<std::string> {"FolderCreateEvent", "FileUnzipEvent"}));

    // Again: the folder is there now, so nothing is made and nothing is toasted about it.
    toasts.clear();
    auto second = start(edits->fileUnzip(QStringLiteral("/in/b.zip")));
    ASSERT_TRUE(runUntil([&] { return second.done(); }));
    // The count covers both runs, so it staying at one proves that the second run made no folder.
    EXPECT_EQ(bodiesTo("/fs/mkdir").size(), 1U);
    EXPECT_EQ(toasts, (std::vector<QString> {"Decompression successful"}));
}

TEST_F(FileEditsTest, AFolderThatAppearedMeanwhileIsNoError)
{
    writeZip(QStringLiteral("/in/c.zip"));
    makeFolder(QStringLiteral("/in/c"));
    // This existence service always says no although /in/c is there, which plays out a folder
    // created between the check and the mkdir request.
    FileEdits raced(FileEdits::Services {dialogs, &clock, countingDetail(),
        [](QString) -> QCoro::Task<std::optional<bool>> { co_return false; }});
    auto unzipping = start(raced.fileUnzip(QStringLiteral("/in/c.zip")));
    ASSERT_TRUE(runUntil([&] { return unzipping.done(); }));
    EXPECT_EQ(bodiesTo("/fs/mkdir").size(), 1U); // answered MSG_ALREADY_EXIST
    EXPECT_EQ(toasts, (std::vector<QString> {"Decompression successful"}));
}

TEST_F(FileEditsTest, AnArchiveWithoutANameIsRefusedClearly)
{
    // Cutting ".zip" from this name leaves nothing, so there is no folder name to extract into and
    // the request must not go out.
    writeZip(QStringLiteral("/in/.zip"));
    await(edits->fileUnzip(QStringLiteral("/in/.zip")));
    EXPECT_EQ(toasts, (std::vector<QString> {"The archive has no name to extract into"}));
    EXPECT_EQ(requestsTo("/fs/unzip"), 0U);
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));
}

TEST_F(FileEditsTest, RefusalsOfTheExtraction)
{
    put(QStringLiteral("/in/broken.zip"), "no zip");
    await(edits->fileUnzip(QStringLiteral("/in/broken.zip")));
    EXPECT_TRUE(toasted(QStringLiteral("File corrupted,cannot extract")));
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));

    writeZip(QStringLiteral("/in/locked.zip"), QStringLiteral("secret"));
    // The call finishes while the password dialog is still open, so the caller is not held up
    // until a password is typed.
    await(edits->fileUnzip(QStringLiteral("/in/locked.zip")));
    EXPECT_TRUE(isOpen(FileDialogs::passwordTag));
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));
    // Closed by hand so that the next step starts without a leftover dialog.
    host->close(FileDialogs::passwordTag);

    // This stays on for the rest of the test, so the case comes last. The archive below can still
    // be written, because writeZip does not go through the device's storage object.
    device.storage().setWritesRefused(true);
    writeZip(QStringLiteral("/in/full.zip"));
    await(edits->fileUnzip(QStringLiteral("/in/full.zip")));
    EXPECT_TRUE(isOpen(FileDialogs::normalDialogTag));
    EXPECT_FALSE(isOpen(FileDialogs::unzipTag));
}

TEST_F(FileEditsTest, RestorePutsEntriesBackAndSaysSoWithAnEmptySourceList)
{
    put(QStringLiteral("/docs/gone.txt"), "g");
    std::int64_t id = 0;
    {
        // The entry is put in the bin directly on the storage, under its lock; the inner block
        // releases the lock before the restore begins.
        const auto held = device.storage().lock();
        id = device.storage().bin().take(device.rootPath() + QStringLiteral("/docs/gone.txt"), QStringLiteral("/docs/gone.txt"),
            QStringLiteral("2024-01-01 00:00:00")).value_or(0);
    }
    // A failed take becomes 0 above and is caught here, before a meaningless id is restored.
    ASSERT_GT(id, 0);
    auto restoring = start(edits->fileRestore({id}));
    ASSERT_TRUE(waitUntil([&] { return isOpen(FileDialogs::fileTreeTag); }));
    auto* tree = qobject_cast<DialogFileTreeWidget*>(host->content(FileDialogs::fileTreeTag));
    // The tree loads its folder after opening, so the click on ok waits until the page has
    // settled.
    ASSERT_TRUE(waitUntil([&] { return !tree->currentPage()->isLoading(); }));
    clickIn(FileDialogs::fileTreeTag, QStringLiteral("ok")); // the root
    ASSERT_TRUE(waitUntil([&] { return restoring.done(); }));
    // The file was taken from /docs but lands in the chosen folder, here the root, not in its old
    // place.
    EXPECT_TRUE(exists(QStringLiteral("/gone.txt")));
    EXPECT_TRUE(toasted(QStringLiteral("Recovery success")));
    ASSERT_EQ(events->names, std::vector<std::string> {"FileMoveEvent"});
    // A restore reuses the move event, and the empty source list is what tells it from an ordinary
    // move.
    EXPECT_TRUE(events->sources.front().isEmpty());
    EXPECT_EQ(events->targets.front(), QStringLiteral("/"));
}

} // namespace
