/*
 * Expands folder jobs into child jobs and checks the rows this leaves in the job table, for local
 * folders to upload and device folders to download. Each test lays out a tree or a device listing,
 * writes the root job with createJob and only then starts a service, so tuning and routes are in
 * place before the first pass. The service works on its own, so the tests poll the table with
 * runUntil or reaches before they compare anything. Child names carry the path from the job's
 * folder, as in "album/sub/d.txt", and the root job's size is the sum over its whole tree.
 */
#include "tests/nas_sdk/download/transfer_service_test_support.h"
#include "tests/support/fake_device/hostile_listing.h"

#include <QFileInfo>

#include <string>
#include <ostream>

namespace {

using namespace transfer_test;
using Json = nlohmann::ordered_json;

class FolderServiceTest : public TransferServiceTest {
protected:
    // Gives descendants of all depths, not only direct children, and leaves out the job itself. A
    // failed query records a test failure but still returns an empty vector, so a polling lambda
    // can go on calling this.
    std::vector<JobDetail> children(qint64 id)
    {
        const auto page = await(tasks().getSubTasksByJobId(id, 10000, 0, {}));
        EXPECT_TRUE(page.ok());
        return page.ok() ? page.value() : std::vector<JobDetail> {};
    }

    // Compares the whole path, so listings of subfolders are not counted. The result keeps the
    // order of the requests, and one without a page parameter adds an empty string, so the size is
    // the number of requests.
    std::vector<std::string> pagesAsked(const std::string& path) const
    {
        std::vector<std::string> pages;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path == path) {
                pages.push_back(request.queryValue("page").value_or(""));
            }
        }
        return pages;
    }
};

TEST_F(FolderServiceTest, ALocalFolderIsExpandedLevelByLevelWithoutLinks)
{
    const QString root = local.filePath(QStringLiteral("album"));
    writeFile(root + QStringLiteral("/a.txt"), QByteArray(10, 'a'));
    writeFile(root + QStringLiteral("/b.txt"), QByteArray(20, 'b'));
    writeFile(root + QStringLiteral("/c.txt"), QByteArray(30, 'c'));
    writeFile(root + QStringLiteral("/sub/d.txt"), QByteArray(5, 'd'));
    // The link points at a real file in the same folder: following it would add a sixth child and
    // raise the size from 65 to 75.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a.txt"), root + QStringLiteral("/link.txt")));
    const qint64 id = createJob(
        TaskCreate(JobAction::upload, QStringLiteral("/up"), DuplicateOperation::none, false, QStringLiteral("album"), 0, local.path()));

    start(uploadFolders);

    // Five rows are the three files, the folder "sub" and the file inside it.
    ASSERT_TRUE(runUntil([&] { return children(id).size() == 5; }));
    const JobDetail folder = job(id);
    EXPECT_EQ(folder.job.iStatus, TaskletStatus::complete);
    // 10 + 20 + 30 + 5 bytes; the folder "sub" adds nothing of its own.
    EXPECT_EQ(folder.job.size, 65);
    QStringList names;
    for (const JobDetail& child : children(id)) {
        names.push_back(child.name());
    }
    // The order in which rows come back is not part of the expectation.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("album/a.txt"), QStringLiteral("album/b.txt"), QStringLiteral("album/c.txt"),
                         QStringLiteral("album/sub"), QStringLiteral("album/sub/d.txt")}));
}

TEST_F(FolderServiceTest, AMissingLocalFolderPausesWithSourceNotExists)
{
    const qint64 id = createJob(
        TaskCreate(JobAction::upload, QStringLiteral("/up"), DuplicateOperation::none, false, QStringLiteral("gone"), 0, local.path()));

    start(uploadFolders);

    // A missing source pauses the job with an error text instead of completing it as an empty
    // folder.
    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("sourceNotExists"));
}

struct PagingCase {
    const char* name;
    int entries;
    // The page values the service must ask for, in this order.
    std::vector<std::string> pages;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const PagingCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadFolderPaging : public FolderServiceTest, public ::testing::WithParamInterface<PagingCase> { };

TEST_P(DownloadFolderPaging, ReadsTheDeviceFolderInPagesOf100)
{
    const PagingCase& c = GetParam();
    const QString folder = devicePath(QStringLiteral("/many"));
    // Needed for the case with no entries, where writeFile, which otherwise makes the folder, is
    // never called.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < c.entries; ++i) {
        // Names are padded to three digits and sizes run from 0 to 6, so entry 8 is "f008.bin"
        // with 1 byte and empty files occur too.
        writeFile(folder + QStringLiteral("/f%1.bin").arg(i, 3, 10, QLatin1Char('0')), QByteArray(i % 7, 'x'));
    }
    const qint64 id = createJob(
        TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("many"), 0, QStringLiteral("/")));

    start(downloadFolders);

    ASSERT_TRUE(runUntil([&] { return job(id).job.iStatus == TaskletStatus::complete; }));
    EXPECT_EQ(children(id).size(), static_cast<std::size_t>(c.entries));
    EXPECT_EQ(pagesAsked("/orvanas/fs/file/many"), c.pages);
    qint64 total = 0;
    for (int i = 0; i < c.entries; ++i) {
        total += i % 7;
    }
    // The sum shows that no page was lost or counted twice. For 250 entries it is 35 rounds of 0
    // to 6, or 735, plus 0 + 1 + 2 + 3 + 4 for the last five, giving 745.
    EXPECT_EQ(job(id).job.size, total);
}

// A full page does not show that the folder has ended, so another is asked for. 250 entries come
// as 100, 100 and 50, and the short page 2 ends the reading; exactly 100 entries need an empty
// page 1; an empty folder ends with page 0.
INSTANTIATE_TEST_SUITE_P(Pages, DownloadFolderPaging,
    ::testing::Values(PagingCase {"entries250", 250, {"0", "1", "2"}}, PagingCase {"entries100", 100, {"0", "1"}},
        PagingCase {"empty", 0, {"0"}}),
    [](const ::testing::TestParamInfo<PagingCase>& param) { return std::string(param.param.name); });

TEST_F(FolderServiceTest, ADeviceFolderIsExpandedExactlyOnceWhileRowsKeepChanging)
{
    const QString folder = devicePath(QStringLiteral("/once"));
    writeFile(folder + QStringLiteral("/a.bin"), QByteArray(3, 'a'));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    writeFile(folder + QStringLiteral("/inner/b.bin"), QByteArray(4, 'b'));
    const qint64 id = createJob(
        TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("once"), 0, QStringLiteral("/")));

    start(downloadFolders);
    // Both services run on the same job table, so the upload jobs added below give this one work
    // while the finished download job must stay untouched.
    start(uploadFolders);

    ASSERT_TRUE(runUntil([&] { return children(id).size() == 3; }));
    // More row changes: new tasks make every watch emit again.
    for (int i = 0; i < 5; ++i) {
        // These local folders do not exist, so the upload service can pause the jobs, which
        // changes rows once more.
        createJob(TaskCreate(JobAction::upload, QStringLiteral("/up"), DuplicateOperation::none, false,
            QStringLiteral("none%1").arg(i), 0, local.path()));
    }
    ASSERT_TRUE(runUntil([&] { return job(id).minStatus.has_value() || true; }));
    // Lets queued work run before counting; otherwise a second expansion still under way could go
    // unnoticed.
    drainEvents();
    EXPECT_EQ(children(id).size(), 3u);
    // Two entries fit in one page, and the path leaves out "/once/inner", so one request means one
    // expansion of the top folder.
    EXPECT_EQ(pagesAsked("/orvanas/fs/file/once").size(), 1u);
    EXPECT_EQ(job(id).job.size, 7);
}

TEST_F(FolderServiceTest, AMissingDeviceFolderPausesWithSourceNotExists)
{
    const qint64 id = createJob(
        TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("nothere"), 0, QStringLiteral("/")));

    start(downloadFolders);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("sourceNotExists"));
}

// A listing of the device folder "/abs/in" whose entries are not all its children.
struct ListingCase {
    const char* name;
    std::vector<Json> entries;
    // Must be listed in sorted order, because the test sorts the names it reads before comparing.
    QStringList expectedNames;
};

void PrintTo(const ListingCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadFolderListingTable : public FolderServiceTest, public ::testing::WithParamInterface<ListingCase> { };

TEST_P(DownloadFolderListingTable, OnlyDirectChildrenBecomeJobsBelowTheirFolder)
{
    const ListingCase& c = GetParam();
    // The route answers for this exact path, so the folder need not exist on the device's disk and
    // the entries can be ones a real folder would not give.
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/fs/file/abs/in"), HostileListing::fixed(c.entries));
    const qint64 id = createJob(
        TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("in"), 0, QStringLiteral("/abs")));

    start(downloadFolders);

    ASSERT_TRUE(runUntil([&] { return job(id).job.iStatus == TaskletStatus::complete; }));
    // Gives a wrongly accepted entry or a second listing time to show up before the rows are read.
    drainEvents();
    QStringList names;
    for (const JobDetail& child : children(id)) {
        names.push_back(child.name());
    }
    names.sort();
    EXPECT_EQ(names, c.expectedNames);
    EXPECT_EQ(pagesAsked("/orvanas/fs/file/abs/in").size(), 1u) << "the folder is expanded once";
}

// A valid entry that stands beside the unusual one in each case, so a pass shows that the other
// entry is skipped alone and the rest of the listing is still used.
const Json okFile = HostileListing::entry(QStringLiteral("/abs/in/ok.bin"), true, 4);

// An entry becomes a job only when it lies directly in "/abs/in". Comparing the start of the path
// would not do: "/abs/in/../x.bin" begins with the folder yet leads to "/abs/x.bin", and
// "/abs/in/sub/y.bin" lies one level too deep. The folder's own entry must be dropped as well, or
// it would be expanded into itself. "childFolder" shows that a real subfolder is kept.
INSTANTIATE_TEST_SUITE_P(Entries, DownloadFolderListingTable,
    ::testing::Values(ListingCase {"itsOwnFolder", {HostileListing::entry(QStringLiteral("/abs/in"), false, 0), okFile},
                          {QStringLiteral("in/ok.bin")}},
        ListingCase {"itsParent", {HostileListing::entry(QStringLiteral("/abs"), false, 0), okFile}, {QStringLiteral("in/ok.bin")}},
        ListingCase {"anotherFolder", {HostileListing::entry(QStringLiteral("/abs/other/x.bin"), true, 2), okFile},
            {QStringLiteral("in/ok.bin")}},
        ListingCase {"deeperDown", {HostileListing::entry(QStringLiteral("/abs/in/sub/y.bin"), true, 2), okFile},
            {QStringLiteral("in/ok.bin")}},
        ListingCase {"dotDot", {HostileListing::entry(QStringLiteral("/abs/in/../x.bin"), true, 2), okFile},
            {QStringLiteral("in/ok.bin")}},
        ListingCase {"outsideTheTask", {HostileListing::entry(QStringLiteral("/etc/passwd"), true, 2), okFile},
            {QStringLiteral("in/ok.bin")}},
        ListingCase {"childFolder", {HostileListing::entry(QStringLiteral("/abs/in/kid"), false, 0), okFile},
            {QStringLiteral("in/kid"), QStringLiteral("in/ok.bin")}}),
    [](const ::testing::TestParamInfo<ListingCase>& param) { return std::string(param.param.name); });

TEST_F(FolderServiceTest, AListingThatNeverEndsStopsAtItsBound)
{
    // Starting from the current values keeps the fixture's short waits and changes one bound only.
    // It has to be installed before the service starts; TearDown takes it back.
    TransferTuning tuning = TransferTuning::current();
    tuning.listingMaxEntries = 1000;
    TransferTuning::install(tuning);
    // Shared with the route, so the counter lives as long as the route holds it, and atomic, so it
    // can be read here while the device counts.
    const auto pages = std::make_shared<std::atomic<int>>(0);
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/fs/file/endless"),
        HostileListing::endless(QStringLiteral("/endless"), pages));
    const qint64 id = createJob(TaskCreate(
        JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("endless"), 0, QStringLiteral("/")));

    start(downloadFolders);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("folderTooLarge"));
    // At 100 entries a page the bound of 1000 is reached with the tenth page; one further request
    // is tolerated.
    EXPECT_LE(pages->load(), 11);
    // Pages read before the bound leave no rows behind, so a folder that is too large is not half
    // expanded.
    EXPECT_TRUE(children(id).empty());
}

TEST_F(FolderServiceTest, ATreeThatNeverEndsStopsAtTheDepthBound)
{
    TransferTuning tuning = TransferTuning::current();
    // The root job counts as the first level: "deep", "deep/d", "deep/d/d" and "deep/d/d/d" are
    // the four.
    tuning.expansionMaxDepth = 4;
    TransferTuning::install(tuning);
    // Matches the whole subtree, since the folders below "deep" are listed through this route too.
    device.addRoute(HttpMethod::get, PathPattern::under("/orvanas/fs/file/deep"), HostileListing::nestedForEver(QStringLiteral("d")));
    const qint64 id = createJob(
        TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("deep"), 0, QStringLiteral("/")));

    start(downloadFolders);

    const auto deepest = [&]() -> std::optional<JobDetail> {
        for (const JobDetail& child : children(id)) {
            if (child.name() == QStringLiteral("deep/d/d/d")) {
                return child;
            }
        }
        return std::nullopt;
    };
    // The first call guards the dereference of the second. Later lines may dereference without a
    // check because this assertion ends the test when the row was not found.
    ASSERT_TRUE(runUntil([&] { return deepest() && deepest()->job.rStatus == TaskletStatus::pause; }));
    EXPECT_EQ(deepest()->job.errMsg, QStringLiteral("folderTooLarge"));
    drainEvents();
    // The root is not among its children, so four levels give three rows.
    EXPECT_EQ(children(id).size(), 3u) << "nothing below the fourth level";
}

TEST_F(FolderServiceTest, AnEntryWithATooLongNamePausesItsFolderWithANameError)
{
    // 252 + 4 characters make 256 bytes, one more than a file name may have.
    const QString tooLong = QString(252, QLatin1Char('n')) + QStringLiteral(".bin");
    device.addRoute(HttpMethod::get, PathPattern::exact("/orvanas/fs/file/abs/in"),
        HostileListing::fixed({HostileListing::entry(QStringLiteral("/abs/in/") + tooLong, true, 3), okFile}));
    const qint64 id = createJob(
        TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("in"), 0, QStringLiteral("/abs")));

    start(downloadFolders);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("fileNameTooLongError"));
    // Even the valid entry gets no row: a name that is too long stops the whole folder, unlike the
    // misplaced entries above, which are skipped one by one.
    EXPECT_TRUE(children(id).empty());
}

} // namespace
