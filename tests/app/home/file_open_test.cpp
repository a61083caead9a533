// How a device file opens, against the fake device: the 100 MB boundary, local copies, the office
// path on the model that hosts it, failures, and files that share a name.
#include "tests/app/home/home_test_support.h"

#include "app/util/file_open/doc_file_download.h"
#include "app/util/file_open/file_open_helper.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/toast_layer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

using namespace home_test;

// Runs FileOpenHelper::handleFileOpen against the fake device and records its outcome in three
// places: the statuses given to the callback, the URLs handed to the desktop and the requests the
// device received. A test sets the model and any local copy first, then calls open(), and answers
// the dialog afterwards if one is expected. The size is passed apart from the entry, so a file of
// a few bytes can play one of 150 MB. The suites on names, sizes and addresses call the plain
// functions behind the flow and need no window. Megabytes are of 1024 × 1024 bytes, so the limit
// is 104857600 bytes.
constexpr qint64 mb = 1048576;

class FileOpenTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would use a device or window that was never set up.
        if (HasFatalFailure()) {
            return;
        }
        signInAsDeviceUser();
        openWindow();
        waitIdle();
        // The window is passed as the parent, so the selection goes away with it and the fixture
        // does not delete it. That is why the callback in open() watches it through a QPointer.
        selected = new SelectedPaths({}, window.get());
    }

    // A file of the served folder and its entry.
    OpenableFile deviceFile(const QString& path, const QByteArray& content = "content")
    {
        const QString local = device.rootPath() + path;
        QDir().mkpath(QFileInfo(local).absolutePath());
        QFile file(local);
        // EXPECT and not ASSERT, because this function returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        OpenableFile entry;
        entry.fileName = QFileInfo(path).fileName();
        entry.extName = QFileInfo(path).suffix();
        entry.absolutePath = path;
        // The owner is part of the address the device serves the file under, such as
        // /fs/file/U1000/Docs/notes.txt.
        entry.uname = QStringLiteral("U1000");
        // The true size of the content. Tests that need a large file pass another number to open()
        // and leave this one alone.
        entry.size = content.size();
        entry.modifyTime = QStringLiteral("1700000000");
        return entry;
    }
    // Where the app would keep its local copy of this entry, whether or not one exists yet.
    QString copyOf(const OpenableFile& file) const
    {
        return DocFileDownload::localCopyPath(*nas_app::LocalStorage::downloadDirectory(), file).value_or(QString());
    }
    // Puts a file where the app looks for its copy, as if downloaded earlier. The default content
    // differs from deviceFile()'s, so the two can be told apart.
    void putCopy(const OpenableFile& file, const QByteArray& content = "local")
    {
        const QString path = copyOf(file);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // Starts the flow and returns once the window is idle, not necessarily once the flow has
    // ended: when a dialog was opened, the flow is still waiting for it, and answerDialog()
    // carries it on.
    void open(qint64 size, const OpenableFile& file)
    {
        // The record outlives the test, should a flow end after it.
        QCoro::connect(FileOpenHelper::handleFileOpen(size, file,
                           [seen = seen_, chosen = QPointer<SelectedPaths>(selected)](int status) {
                               seen->statuses.push_back(status);
                               // A snapshot at the moment of each status, since the selection
                               // changes again before the flow is over. If the window and its
                               // selection are gone, an empty set is recorded.
                               seen->selected.push_back(chosen ? chosen->value() : QSet<QString>());
                           },
                           selected),
            window.get(), [] { });
        waitIdle();
    }
    // Closes the confirmation with the given answer as its result, which the waiting flow takes
    // up. Fails if no dialog is open, so each call also proves that the app asked.
    void answerDialog(bool answer)
    {
        DialogHost* host = DialogHost::instance();
        ASSERT_TRUE(host->isOpen(DialogUtil::normalDialogTag));
        host->close(DialogUtil::normalDialogTag, QVariant(answer));
        waitIdle();
    }
    // Looks through all URLs opened so far and not just the last, as some tests open more than one
    // file.
    bool opened(const QString& localPath) const
    {
        return std::any_of(openedUrls.begin(), openedUrls.end(),
            [&localPath](const QUrl& url) { return url == QUrl::fromLocalFile(localPath); });
    }
    QString toastText() const
    {
        const QLabel* toast = DialogHost::instance()->toasts()->current();
        return toast != nullptr ? toast->text() : QString();
    }
    // A file that cannot be read gives the same result as an empty one, so compare it with content
    // that is not empty.
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    struct Seen {
        std::vector<int> statuses;
        std::vector<QSet<QString>> selected;
    };
    // Has to be declared before the two references below, which are bound to its members. Fields
    // are initialised in the order of declaration.
    std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
    std::vector<int>& statuses = seen_->statuses;
    std::vector<QSet<QString>>& selectedDuringCallback = seen_->selected;
    SelectedPaths* selected = nullptr;
};

TEST_F(FileOpenTest, ALargeDocumentWithACopyOpensAtOnce)
{
    setDeviceModel("Dravik 1");
    const OpenableFile file = deviceFile(QStringLiteral("/Docs/big.docx"));
    putCopy(file);
    open(150 * mb, file);
    EXPECT_FALSE(DialogHost::instance()->isOpen(DialogUtil::normalDialogTag));
    EXPECT_TRUE(opened(copyOf(file)));
    // With a copy at hand the large route reports no status at all, unlike the small route, which
    // reports 1 for an existing copy.
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 0U);
}

TEST_F(FileOpenTest, ALargeDocumentWithoutACopyAsksThenDownloadsEvenOnTheOfficeModel)
{
    setDeviceModel("Dravik 1");
    await(controllers.find<DeviceSdk>()->load());
    // Makes sure that this model could host the office. Without it the missing office request
    // below might be due to the model and not to the size.
    ASSERT_TRUE(controllers.find<DeviceSdk>()->isSupportDocker());
    const OpenableFile file = deviceFile(QStringLiteral("/Docs/big.docx"), "large body");
    open(150 * mb, file);
    answerDialog(false);
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_TRUE(statuses.empty());

    // The refusal left nothing behind, so the same file asks again. The statuses 2 and 1 below are
    // all from this second round.
    open(150 * mb, file);
    answerDialog(true);
    EXPECT_EQ(statuses, (std::vector<int> {2, 1}));
    EXPECT_TRUE(opened(copyOf(file)));
    EXPECT_EQ(contentOf(copyOf(file)), QByteArray("large body"));
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 0U);
}

// One row of the routing table. The name becomes part of the test's name, so it has to be unique
// and made of letters and digits.
struct RouteCase {
    const char* name;
    const char* model;
    qint64 size;
    const char* path;
    bool office;
};

class FileOpenRoutes : public FileOpenTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(FileOpenRoutes, GoToTheOfficeOnlyForSmallDocumentsOnItsModel)
{
    const RouteCase& c = GetParam();
    setDeviceModel(c.model);
    await(controllers.find<DeviceSdk>()->load());
    // The office app is reported as running and ready in every row, so only the model, the size
    // and the file type can decide the route.
    appCenter.set({.appStatus = "running", .ready = true, .imgOk = true, .containerOk = true});
    const OpenableFile file = deviceFile(QString::fromLatin1(c.path));
    open(c.size, file);
    if (c.office) {
        ASSERT_EQ(openedUrls.size(), 1U);
        // Only the path of the office page is compared, which leaves the host and query of the
        // address open.
        EXPECT_EQ(openedUrls.front().path(), QStringLiteral("/onlyoffice.html"));
        EXPECT_TRUE(statuses.empty());
    } else {
        EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 0U);
        EXPECT_TRUE(opened(copyOf(file)));
        EXPECT_EQ(statuses, (std::vector<int> {2, 1}));
    }
}

// The rows at 100 * mb lie exactly on the limit, which still counts as small: the .docx goes to
// the office and the text file downloads without a question.
INSTANTIATE_TEST_SUITE_P(Table, FileOpenRoutes,
    ::testing::Values(RouteCase {"SmallPdfOnTheOfficeModel", "Dravik 1", 5 * mb, "/Docs/a.pdf", true},
        RouteCase {"ExactlyHundredMegabytesIsNotLarge", "Dravik 1", 100 * mb, "/Docs/b.docx", true},
        RouteCase {"SmallPdfOnAnotherModel", "Dravik 2", 5 * mb, "/Docs/a.pdf", false},
        RouteCase {"TextFileOnTheOfficeModel", "Dravik 1", 5 * mb, "/Docs/notes.txt", false},
        RouteCase {"TextFileAtTheLimit", "Dravik 2", 100 * mb, "/Docs/notes.txt", false}),
    [](const ::testing::TestParamInfo<RouteCase>& param) { return std::string(param.param.name); });

TEST_F(FileOpenTest, AFreshDownloadReportsTwoThenOneAndHoldsTheSelectionOnlyMeanwhile)
{
    const OpenableFile file = deviceFile(QStringLiteral("/Docs/notes.txt"));
    // Starts with another path selected, to show that opening replaces the selection with the
    // file's own path and clears it at the end, without bringing /other back.
    selected->set({QStringLiteral("/other")});
    open(file.size, file);
    EXPECT_EQ(statuses, (std::vector<int> {2, 1}));
    ASSERT_EQ(selectedDuringCallback.size(), 2U);
    EXPECT_EQ(selectedDuringCallback.front(), QSet<QString> {file.absolutePath});
    EXPECT_TRUE(selected->value().isEmpty());
    EXPECT_EQ(toastText(), QStringLiteral("正下载到本地"));
}

TEST_F(FileOpenTest, AnExistingCopyOpensWithoutADownloadOrStatusTwo)
{
    const OpenableFile file = deviceFile(QStringLiteral("/Docs/notes.txt"));
    putCopy(file);
    // Signing in and opening the window have sent requests already, so the record is emptied
    // before the part under test.
    device.clearRequests();
    open(file.size, file);
    EXPECT_EQ(statuses, (std::vector<int> {1}));
    EXPECT_TRUE(opened(copyOf(file)));
    EXPECT_EQ(requestsTo("/orvanas/fs/file/U1000/Docs/notes.txt"), 0U);
}

TEST_F(FileOpenTest, AFailedDownloadToastsAndResetsTheStatus)
{
    OpenableFile file = deviceFile(QStringLiteral("/Docs/gone.txt"));
    // The entry is built first and its file removed afterwards, like a file deleted between
    // listing the folder and opening it. The request then fails on the device.
    QFile::remove(device.rootPath() + file.absolutePath);
    open(file.size, file);
    EXPECT_EQ(statuses, (std::vector<int> {2, 0}));
    // A failed download must leave no file at the copy's path, or the next attempt would take it
    // for a finished copy.
    EXPECT_FALSE(QFileInfo::exists(copyOf(file)));
    EXPECT_TRUE(openedUrls.empty());
}

TEST_F(FileOpenTest, AnEntryAlreadyOpeningOnlyShowsTheWait)
{
    OpenableFile file = deviceFile(QStringLiteral("/Docs/notes.txt"));
    // Status 2 is what the flow itself reports when a download starts, so this entry looks like
    // one still on its way. It gets the toast and no further callback.
    file.downloadStatus = 2;
    open(file.size, file);
    EXPECT_TRUE(statuses.empty());
    EXPECT_EQ(toastText(), nas_file_manager::t().file().waitOpening());
}

TEST_F(FileOpenTest, TwoFilesOfOneNameNeverOpenEachOthersCopy)
{
    const OpenableFile first = deviceFile(QStringLiteral("/A/report.txt"), "first");
    const OpenableFile second = deviceFile(QStringLiteral("/B/report.txt"), "second");
    // The copies keep the file's own name, so the difference has to lie in the folders above it.
    ASSERT_NE(copyOf(first), copyOf(second));
    open(first.size, first);
    open(second.size, second);
    EXPECT_EQ(contentOf(copyOf(first)), QByteArray("first"));
    EXPECT_EQ(contentOf(copyOf(second)), QByteArray("second"));
    EXPECT_TRUE(opened(copyOf(second)));
}

TEST_F(FileOpenTest, NamesWithReservedCharactersFetchTheRightFile)
{
    // Several of these characters have a meaning in a URL. Left unescaped, the # would end the
    // path after "a " and the device would be asked for another file.
    const OpenableFile file = deviceFile(QStringLiteral("/Docs/a #1?%&+ b.txt"), "odd name");
    open(file.size, file);
    EXPECT_EQ(statuses, (std::vector<int> {2, 1}));
    EXPECT_EQ(contentOf(copyOf(file)), QByteArray("odd name"));
    EXPECT_EQ(QFileInfo(copyOf(file)).fileName(), QStringLiteral("a #1?%&+ b.txt"));
}

TEST_F(FileOpenTest, AProgramFileAsksFirstAndNeverGetsAnExecBit)
{
    const OpenableFile file = deviceFile(QStringLiteral("/Docs/run.sh"), "#!/bin/sh\n");
    open(file.size, file);
    answerDialog(false);
    EXPECT_TRUE(openedUrls.empty());
    const QFileInfo copy(copyOf(file));
    // The question comes after the download, so the copy is there although the answer was no. The
    // statuses show the same order: 2 for the download, then 0 for the refusal.
    ASSERT_TRUE(copy.exists());
    EXPECT_FALSE(copy.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    EXPECT_EQ(statuses, (std::vector<int> {2, 0}));

    // The copy from the first round exists now, yet the app asks again: answerDialog() would fail
    // without a dialog.
    open(file.size, file);
    answerDialog(true);
    EXPECT_TRUE(opened(copyOf(file)));
}

struct NameCase {
    const char* name;
    const char* fileName;
    bool usable;
};

class LocalCopyNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(LocalCopyNames, AreOnePlainComponentInsideTheFolder)
{
    OpenableFile file;
    file.fileName = QString::fromUtf8(GetParam().fileName);
    file.absolutePath = QStringLiteral("/x/") + file.fileName;
    file.uname = QStringLiteral("U1000");
    const auto path = DocFileDownload::localCopyPath(QStringLiteral("/tmp/downloads"), file);
    EXPECT_EQ(path.has_value(), GetParam().usable);
    if (path) {
        // The slash at the end matters: a neighbouring folder such as /tmp/downloads2 would pass a
        // check without it.
        EXPECT_TRUE(path->startsWith(QStringLiteral("/tmp/downloads/")));
        EXPECT_TRUE(path->endsWith(QLatin1Char('/') + file.fileName));
    }
}

// "..hidden" is usable because only the whole names "." and ".." stand for folders. Both kinds of
// slash are refused, as either may separate folders, depending on the platform.
INSTANTIATE_TEST_SUITE_P(Table, LocalCopyNames,
    ::testing::Values(NameCase {"Plain", "report.txt", true}, NameCase {"Blanks", "a b.txt", true},
        NameCase {"Empty", "", false}, NameCase {"Dot", ".", false}, NameCase {"DotDot", "..", false},
        NameCase {"Slash", "a/b.txt", false}, NameCase {"Backslash", "a\\b.txt", false},
        NameCase {"LeadingDots", "..hidden", true}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

// Separate from the table because its names are C strings, which end at the first NUL: "a", NUL,
// "b" would arrive there as the usable name "a".
TEST(LocalCopyNames, RefuseANulCharacter)
{
    OpenableFile file;
    file.fileName = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    EXPECT_FALSE(DocFileDownload::localCopyPath(QStringLiteral("/tmp/downloads"), file).has_value());
}

struct SizeCase {
    const char* name;
    qint64 bytes;
    bool large;
};

class OfficeSizeLimit : public ::testing::TestWithParam<SizeCase> {};

TEST_P(OfficeSizeLimit, CountsAnythingOverAHundredMegabytesAsLarge)
{
    EXPECT_EQ(FileOpenHelper::isLarge(GetParam().bytes), GetParam().large);
}

// The half megabyte catches a comparison in whole megabytes: 105381888 / 1048576 is 100 in integer
// division, which would not count as over the limit.
INSTANTIATE_TEST_SUITE_P(Table, OfficeSizeLimit,
    ::testing::Values(SizeCase {"Empty", 0, false}, SizeCase {"OneByteUnderTheLimit", 100 * mb - 1, false},
        SizeCase {"ExactlyTheLimit", 100 * mb, false}, SizeCase {"OneByteOverTheLimit", 100 * mb + 1, true},
        SizeCase {"HalfAMegabyteOver", 100 * mb + mb / 2, true}, SizeCase {"OneMegabyteOver", 101 * mb, true},
        SizeCase {"FarOver", 150 * mb, true}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST_F(FileOpenTest, OneByteOverTheLimitAsksBeforeDownloadingEvenOnTheOfficeModel)
{
    setDeviceModel("Dravik 1");
    await(controllers.find<DeviceSdk>()->load());
    appCenter.set({.appStatus = "running", .ready = true, .imgOk = true, .containerOk = true});
    const OpenableFile file = deviceFile(QStringLiteral("/Docs/edge.docx"));
    // One byte more than the row of the routing table that goes to the office. Model, app state
    // and file type are the same, so the size alone brings up the question.
    open(100 * mb + 1, file);
    EXPECT_TRUE(DialogHost::instance()->isOpen(DialogUtil::normalDialogTag));
    answerDialog(false);
    EXPECT_TRUE(openedUrls.empty());
    EXPECT_EQ(requestsTo("/orvanas/thirdApp/getAppData"), 0U);
}

TEST(DownloadAddress, IsTheOwnersFileInTheDeviceApi)
{
    OpenableFile file;
    file.uname = QStringLiteral("U1000");
    file.absolutePath = QStringLiteral("/Docs/a #1?%&+ b.txt");
    // The path is still unescaped and lacks the /orvanas prefix seen in the recorded requests, so
    // both are added after this step.
    EXPECT_EQ(FileOpenHelper::downloadPath(file), QStringLiteral("/fs/file/U1000/Docs/a #1?%&+ b.txt"));
}

} // namespace
