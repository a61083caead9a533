// Writes screenshots of the file dialogs over a window, in English and Chinese, when
// NAS_SHOT_DIR names a folder (run under Xvfb): the copy progress, the clash question, the
// extraction card, the archive password after a wrong try, the new-folder and rename dialogs,
// the details panel and the folder chooser.
#include "tests/app/file/file_test_support.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/usb_model.h"
#include "app/pages/widgets/file_dialogs/dialog_file_item.h"
#include "app/pages/widgets/file_dialogs/dialog_file_tree_widget.h"
#include "app/pages/widgets/file_dialogs/dialog_input.h"
#include "app/pages/widgets/file_dialogs/file_child_choose_view_page.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_text_field.h"

#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

namespace {

using namespace file_test;

// A single test walks through the dialogs once per language: it brings one into the wanted state,
// takes the picture and closes it, so that no dialog shows up in the next picture.
class FileDialogShots : public FileTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stick.isValid());
        device.storage().addUsbDisk(QStringLiteral("Travel Stick"), stick.path());
        FileTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        applyNasTheme(window.get());
        FileDialogs::Services services;
        services.host = host;
        services.figures = figures;
        services.usbModel = std::make_shared<UsbModel>();
        services.listing.clock = &clock;
        services.listing.switches = [] { return FileEntryRules::Switches {}; };
        services.toast = [this](const QString& text, std::chrono::milliseconds) { toasts.push_back(text); };
        dialogs = FileDialogs::create(services);
    }

    // Pending events are handled first, so the picture shows the dialog after its updates. The
    // file is named after the shot and the language, for example copy_progress_en.png.
    void shoot(const QString& name)
    {
        drainEvents();
        EXPECT_TRUE(window->grab().save(folder + QLatin1Char('/') + name + QLatin1Char('_') + language + QStringLiteral(".png")));
    }
    // Closes from the top down until none is left, then handles events so that work waiting on the
    // closed dialogs can finish before the next one opens.
    void closeAll()
    {
        while (host->openCount() > 0) {
            host->closeTop();
        }
        drainEvents();
    }

    QTemporaryDir stick;
    // The test sets folder once and language at the start of each round; shoot() builds its file
    // name from both.
    QString folder;
    QString language;
};

TEST_F(FileDialogShots, ScreenshotsOfTheFileDialogs)
{
    folder = qEnvironmentVariable("NAS_SHOT_DIR");
    // Without the folder the test is skipped and does not fail, so an ordinary run writes nothing.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NAS_SHOT_DIR names no folder";
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"/Documents", "/Photos 2024", "/家庭照片", "/Projects/Alpha", "/Music"}) {
        makeFolder(QString::fromUtf8(name));
    }
    QDir().mkpath(device.rootPath() + QStringLiteral("/z"));
    // The archive is locked with "right", so the "wrong" typed later is refused and the card shows
    // its error.
    ASSERT_TRUE(ZipArchive::write(device.rootPath() + QStringLiteral("/z/holiday.zip"), {{QStringLiteral("a.txt"), "a"}},
        QStringLiteral("right")));
    // Filler of 3 * 1024 * 1024 = 3145728 bytes, not a real image; it gives the details panel a
    // file with a size to report.
    put(QStringLiteral("/Photos 2024/IMG_2041.JPG"), QByteArray(3 * 1024 * 1024, 'p'));

    for (const bool chinese : {false, true}) {
        setLanguage(chinese);
        language = chinese ? QStringLiteral("zh_CN") : QStringLiteral("en");

        figures->operationType = FileOptType::copying;
        figures->remainingFiles.set(7);
        // The rate is in KB per second: 5324.8 / 1024 = 5.2, so the card shows it in MB/s.
        figures->rate.set(5324.8);
        figures->progress.set(42);
        dialogs->showProgress(QStringLiteral("task.copying"), QStringLiteral("task-1"), {});
        shoot(QStringLiteral("copy_progress"));
        closeAll();

        // The task is kept and not awaited, because an await would wait for an answer that nobody
        // gives. The dialog is already open when the call returns, and closeAll() ends the
        // question.
        auto asking = dialogs->askDuplication(2, QStringLiteral("/Photos 2024/Summer holiday in the mountains"), 3);
        shoot(QStringLiteral("clash_question"));
        closeAll();
        Q_UNUSED(asking)

        dialogs->showUnzipBusy();
        shoot(QStringLiteral("unzip_busy"));
        closeAll();

        FileEdits edits(FileEdits::Services {dialogs, &clock, countingDetail(), {}});
        // This await does end: the first try finds that a password is needed, opens the card and
        // finishes, leaving the card to carry on.
        await(edits.fileUnzip(QStringLiteral("/z/holiday.zip")));
        auto* card = qobject_cast<DialogInput*>(host->content(FileDialogs::passwordTag));
        ASSERT_NE(card, nullptr);
        auto* field = card->findChild<MyTextField*>(QStringLiteral("pwd_name"));
        QTest::keyClicks(field->input(), QStringLiteral("wrong"));
        clickIn(FileDialogs::passwordTag, QStringLiteral("confirm"));
        // Waits for any error text and not a certain one, since the wording depends on the
        // language of the round.
        ASSERT_TRUE(waitUntil([&] { return !card->errorText().isEmpty(); }));
        shoot(QStringLiteral("unzip_password"));
        closeAll();

        auto making = edits.folderNew(QStringLiteral("/"));
        shoot(QStringLiteral("input_new_folder"));
        closeAll();
        Q_UNUSED(making)

        edits.fileRename(QStringLiteral("/Photos 2024/IMG_2041.JPG"), QStringLiteral("IMG_2041.JPG"), true);
        shoot(QStringLiteral("input_rename"));
        closeAll();

        dialogs->showFileDetail(SdkFileItem(Json {{"absolute_path", "/Photos 2024/IMG_2041.JPG"},
            {"file_name", "IMG_2041.JPG"}, {"is_file", true}, {"file_type", "PIC"}, {"uname", "U1000"},
            {"meta", "Apple iPhone 13/16.1"}, {"width", 4032}, {"height", 3024}}));
        // The device lives through both rounds and its request count is never reset, so the second
        // round, in Chinese, has to wait for 2.
        ASSERT_TRUE(waitUntil([&] { return requestsTo("/fs/finfo/U1000/Photos 2024/IMG_2041.JPG") == (chinese ? 2U : 1U); }));
        drainEvents();
        shoot(QStringLiteral("file_detail"));
        closeAll();

        auto choosing = dialogs->chooseFolder(QStringLiteral("mine.copyTo"));
        auto* tree = qobject_cast<DialogFileTreeWidget*>(host->content(FileDialogs::fileTreeTag));
        ASSERT_NE(tree, nullptr);
        // A picture taken earlier would show a list that is still loading.
        ASSERT_TRUE(waitUntil([&] { return !tree->currentPage()->isLoading(); }));
        shoot(QStringLiteral("folder_chooser"));
        // /Projects is the one top folder made with a folder inside it, so the next level has a
        // row to show.
        const int row = tree->currentPage()->rows().rowOf(QStringLiteral("/Projects"));
        ASSERT_GE(row, 0);
        tree->currentPage()->list()->clicked(tree->currentPage()->rows().index(row));
        // The page count shows that the new level was added, and the second part that its rows
        // have arrived; the first page alone would satisfy the latter.
        ASSERT_TRUE(waitUntil([&] { return tree->pages().size() == 2 && !tree->currentPage()->isLoading(); }));
        shoot(QStringLiteral("folder_chooser_level"));
        closeAll();
        Q_UNUSED(choosing)
    }
    // Puts English back, which the other tests' expected texts rely on.
    setLanguage(false);
}

} // namespace
