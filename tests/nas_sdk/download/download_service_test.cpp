/*
 * Runs the download service against a test device that can be told to misbehave, and compares the
 * local files, the job's row and the requests the device recorded. A typical test writes the
 * device file, creates the job, adds a partial file or a misbehaviour, starts the service and
 * waits for a status before it checks the results. A partial file has the job's id in its name, so
 * it can be placed only once the job exists, and it must be there before the service starts. The
 * cases cover resuming, taken names, wrong answers, the limit of three at once and very long
 * names.
 */
#include "tests/nas_sdk/download/transfer_service_test_support.h"

#include <QFileInfo>

#include <string>
#include <ostream>

namespace {

using namespace transfer_test;

class DownloadServiceTest : public TransferServiceTest {
protected:
    // The device file "/down/<name>" with `content`, and a download of it into the local folder.
    qint64 downloadJob(const QString& name, const QByteArray& content, DuplicateOperation rule = DuplicateOperation::none,
        std::optional<qint64> recordedSize = std::nullopt)
    {
        writeFile(devicePath(QStringLiteral("/down/") + name), content);
        // The job records the content's real length unless a test gives another, such as 99 for a
        // file of 100 bytes, to make job and device disagree.
        return createJob(TaskCreate(JobAction::download, local.path(), rule, true, name,
            recordedSize.value_or(content.size()), QStringLiteral("/down")));
    }

    QString localPath(const QString& name) const { return local.filePath(name); }
    // Job 7 for p.bin keeps its bytes in p.bin.7.part. The arg() call applies to the suffix alone,
    // so a percent sign in the name is left as it is.
    QString partPath(const QString& name, qint64 id) const { return local.filePath(name + QStringLiteral(".%1.part").arg(id)); }

    // The length asks (HEAD) that reached the device.
    std::size_t headsAsked() const
    {
        std::size_t heads = 0;
        for (const RecordedRequest& request : device.requests()) {
            heads += request.method == "HEAD" ? 1 : 0;
        }
        return heads;
    }

    // The offsets asked for, in the order of the device's record. Requests are picked by path and
    // not by method, and one without a start value gives an empty string.
    std::vector<std::string> startsAsked() const
    {
        std::vector<std::string> starts;
        for (const RecordedRequest& request : device.requests()) {
            if (request.path.rfind("/orvanas/fs/download", 0) == 0) {
                starts.push_back(request.queryValue("start").value_or(""));
            }
        }
        return starts;
    }
};

struct PartialCase {
    const char* name;
    qint64 size;
    qint64 partialBytes; // -1: no partial file
    bool partialIsGarbage; // the partial file's bytes differ (it is started again when too long)
    // An empty list means that the device must not be asked for any bytes.
    std::vector<std::string> expectedStarts;
    // A fresh download learns the length from its GET; a partial file or an empty one is
    // checked against the device's length first.
    std::size_t expectedHeads;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const PartialCase& c, std::ostream* out)
{
    *out << c.name;
}

// The parameter comes in through WithParamInterface because TestWithParam would bring a second
// ::testing::Test base beside the fixture's own.
class DownloadPartialTable : public DownloadServiceTest, public ::testing::WithParamInterface<PartialCase> { };

TEST_P(DownloadPartialTable, ContinuesOnlyItsOwnPartialFile)
{
    const PartialCase& c = GetParam();
    const QByteArray content = pattern(c.size, 3);
    const qint64 id = downloadJob(QStringLiteral("p.bin"), content);
    if (c.partialBytes >= 0) {
        // A true prefix can be continued. The 'x' bytes would show up in the comparison of the
        // finished file if any of them survived.
        writeFile(partPath(QStringLiteral("p.bin"), id), c.partialIsGarbage ? QByteArray(c.partialBytes, 'x') : content.left(c.partialBytes));
    }

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_EQ(readFile(localPath(QStringLiteral("p.bin"))), content);
    EXPECT_FALSE(QFileInfo::exists(partPath(QStringLiteral("p.bin"), id)));
    EXPECT_EQ(startsAsked(), c.expectedStarts);
    EXPECT_EQ(headsAsked(), c.expectedHeads);
    // Bytes found on disk count as done: with 1200 of 5000 already there, the job still ends at
    // 5000 and not at 3800.
    EXPECT_EQ(job(id).job.done, c.size);
}

// With 5000 bytes on the device, 1200 on disk lead to a request from 1200, and 5000 on disk need
// no request for bytes at all. 7000 are more than the file has, so the download starts again from
// 0. An empty file completes after the length check alone.
INSTANTIATE_TEST_SUITE_P(Partials, DownloadPartialTable,
    ::testing::Values(PartialCase {"none", 5000, -1, false, {"0"}, 0},
        PartialCase {"shorter", 5000, 1200, false, {"1200"}, 1},
        PartialCase {"whole", 5000, 5000, false, {}, 1},
        PartialCase {"longer", 5000, 7000, true, {"0"}, 1},
        PartialCase {"emptyFile", 0, -1, false, {}, 1}),
    [](const ::testing::TestParamInfo<PartialCase>& param) { return std::string(param.param.name); });

struct TakenCase {
    const char* name;
    DuplicateOperation rule;
    QString finalName;       // where the download ends up
    // Whether t.txt must still hold its old text once the job is complete.
    bool existingKept;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const TakenCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadTakenNameTable : public DownloadServiceTest, public ::testing::WithParamInterface<TakenCase> { };

TEST_P(DownloadTakenNameTable, AnUnrelatedFileIsNeverAppendedTo)
{
    const TakenCase& c = GetParam();
    const QByteArray mine("an unrelated local file");
    writeFile(localPath(QStringLiteral("t.txt")), mine);
    const QByteArray content = pattern(4000, 9);
    const qint64 id = downloadJob(QStringLiteral("t.txt"), content, c.rule);

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_EQ(readFile(localPath(QStringLiteral("t.txt"))), c.existingKept ? mine : content);
    // Only the `none` case puts the content beside the old file, as "t (1).txt". For the other two
    // rules the check above has already settled which bytes t.txt holds.
    if (c.finalName != QStringLiteral("t.txt")) {
        EXPECT_EQ(readFile(localPath(c.finalName)), content);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, DownloadTakenNameTable,
    ::testing::Values(TakenCase {"none", DuplicateOperation::none, QStringLiteral("t (1).txt"), true},
        TakenCase {"skip", DuplicateOperation::skip, QStringLiteral("t.txt"), true},
        TakenCase {"override", DuplicateOperation::override, QStringLiteral("t.txt"), false}),
    [](const ::testing::TestParamInfo<TakenCase>& param) { return std::string(param.param.name); });

TEST_F(DownloadServiceTest, ASizeMismatchPausesBeforeAnyByteIsWritten)
{
    const qint64 changed = downloadJob(QStringLiteral("changed.bin"), pattern(100), DuplicateOperation::none, 99);
    // Created directly, because downloadJob would also write the file to the device, and here it
    // has to be absent.
    const qint64 missing = createJob(TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, true,
        QStringLiteral("missing.bin"), 10, QStringLiteral("/down")));

    start(downloads);

    ASSERT_TRUE(reaches(changed, TaskletStatus::pause));
    ASSERT_TRUE(reaches(missing, TaskletStatus::pause));
    EXPECT_EQ(job(changed).job.errMsg, QStringLiteral("sourceNotExists"));
    EXPECT_EQ(job(missing).job.errMsg, QStringLiteral("sourceNotExists"));
    // Partial files are listed too, so even an empty one left behind would fail this.
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files).isEmpty());
    // Fresh downloads: the GET's own answer tells the length (or that the file is gone).
    EXPECT_EQ(headsAsked(), 0U);
    EXPECT_EQ(startsAsked(), (std::vector<std::string> {"0", "0"}));
}

TEST_F(DownloadServiceTest, ASizeMismatchBeforeAResumeIsFoundBeforeAnyRequestForBytes)
{
    const qint64 changed = downloadJob(QStringLiteral("changed.bin"), pattern(100), DuplicateOperation::none, 99);
    // 40 bytes are fewer than both the recorded 99 and the real 100, so the part is not too long
    // in itself; the mismatch comes from the length the device reports.
    const QByteArray partial = pattern(100).left(40);
    writeFile(partPath(QStringLiteral("changed.bin"), changed), partial);

    start(downloads);

    ASSERT_TRUE(reaches(changed, TaskletStatus::pause));
    EXPECT_EQ(job(changed).job.errMsg, QStringLiteral("sourceNotExists"));
    EXPECT_EQ(headsAsked(), 1U);
    EXPECT_TRUE(startsAsked().empty());
    // The pause leaves the partial file as it was, neither extended nor removed.
    EXPECT_EQ(readFile(partPath(QStringLiteral("changed.bin"), changed)), partial);
    EXPECT_FALSE(QFileInfo::exists(localPath(QStringLiteral("changed.bin"))));
}

struct StatusCase {
    const char* name;
    int status;
    QString expectedError;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const StatusCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadErrorStatusTable : public DownloadServiceTest, public ::testing::WithParamInterface<StatusCase> { };

TEST_P(DownloadErrorStatusTable, AnErrorAnswerIsNeverWrittenIntoTheFile)
{
    const StatusCase& c = GetParam();
    device.misbehave(PathPattern::under("/orvanas/fs/download"),
        Misbehaviour::statusAnswer(c.status, "<html>error page</html>", "text/html"));
    const qint64 id = downloadJob(QStringLiteral("e.bin"), pattern(300));

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, c.expectedError);
    EXPECT_FALSE(QFileInfo::exists(localPath(QStringLiteral("e.bin"))));
    // QFileInfo gives 0 for a missing file as well, so having no partial file and having an empty
    // one both pass.
    EXPECT_EQ(QFileInfo(partPath(QStringLiteral("e.bin"), id)).size(), 0);
}

// Of these, only 404 is reported as a missing source. A 416 pauses the job like any other server
// error and does not make it start over.
INSTANTIATE_TEST_SUITE_P(Statuses, DownloadErrorStatusTable,
    ::testing::Values(StatusCase {"notFound", 404, QStringLiteral("sourceNotExists")},
        StatusCase {"serverFailure", 500, QStringLiteral("serverError")},
        StatusCase {"rangeRefused", 416, QStringLiteral("serverError")},
        StatusCase {"forbidden", 403, QStringLiteral("serverError")}),
    [](const ::testing::TestParamInfo<StatusCase>& param) { return std::string(param.param.name); });

// A 200 answer carries the whole file from byte 0, whatever offset was asked for. The 1000 old
// bytes must therefore go: appending to them would give 4000 bytes beginning with 'z' in place of
// the 3000 expected.
TEST_F(DownloadServiceTest, ADeviceIgnoringTheOffsetRestartsThePartialFile)
{
    const QByteArray content = pattern(3000, 5);
    const qint64 id = downloadJob(QStringLiteral("r.bin"), content);
    writeFile(partPath(QStringLiteral("r.bin"), id), QByteArray(1000, 'z'));
    device.misbehave(PathPattern::under("/orvanas/fs/download"),
        Misbehaviour::statusAnswer(200, content.toStdString(), "application/octet-stream"));

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_EQ(readFile(localPath(QStringLiteral("r.bin"))), content);
}

TEST_F(DownloadServiceTest, ABrokenTransferResumesFromItsPartialFileWhenRestarted)
{
    const QByteArray content = pattern(200000, 1);
    // Only the first transfer is cut, so the one after the restart can run to its end.
    device.misbehave(PathPattern::under("/orvanas/fs/download"), Misbehaviour::cutBodyAfter(70000).times(1));
    const qint64 id = downloadJob(QStringLiteral("cut.bin"), content);

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_FALSE(QFileInfo::exists(localPath(QStringLiteral("cut.bin"))));
    // Measured and not taken to be 70000, since not every byte sent need have reached the disk. It
    // has to be read before the restart, which goes on with this same file.
    const qint64 kept = QFileInfo(partPath(QStringLiteral("cut.bin"), id)).size();
    EXPECT_GT(kept, 0);

    ASSERT_TRUE(await(tasks().startJob(id)).ok());

    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_EQ(readFile(localPath(QStringLiteral("cut.bin"))), content);
    const std::vector<std::string> starts = startsAsked();
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts.front(), "0");
    // The last request starts exactly where the partial file ended, which shows that the second
    // run continued and did not begin anew.
    EXPECT_EQ(starts.back(), std::to_string(kept));
}

TEST_F(DownloadServiceTest, ThreeRunAtOnceAndAFourthWaits)
{
    // The device holds every answer until the test lets them go, so the first three are in
    // flight together.
    const auto gate = std::make_shared<AnswerGate>();
    device.misbehave(PathPattern::under("/orvanas/fs/download"), Misbehaviour::holdUntilOpened(gate));
    std::vector<qint64> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(downloadJob(QStringLiteral("h%1.bin").arg(i), pattern(100)));
    }

    start(downloads);

    ASSERT_TRUE(runUntil([&] { return gate->held() >= 3; }));
    // The wait above is content with three held answers. Handling the pending events gives a
    // fourth download the chance to show itself before the counts are taken.
    drainEvents();
    int running = 0;
    for (const qint64 id : ids) {
        running += job(id).job.iStatus == TaskletStatus::running ? 1 : 0;
    }
    EXPECT_EQ(running, 3);
    EXPECT_EQ(startsAsked().size(), 3u);
    EXPECT_EQ(gate->held(), 3);

    // Opened only after the counts, because a finished download would free a slot for the fourth.
    gate->open();
    for (const qint64 id : ids) {
        ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    }
    EXPECT_EQ(startsAsked().size(), 4u);
}

// More files than the slots and their queue hold: every one arrives whole, and the folder's
// done adds up to its size once the last is written complete.
TEST_F(DownloadServiceTest, AFolderOfManySmallFilesCompletesWithItsTotals)
{
    constexpr int files = 25;
    const QString folder = devicePath(QStringLiteral("/many"));
    qint64 total = 0;
    for (int i = 0; i < files; ++i) {
        // Each file gets its own length and pattern seed, so that a mix-up between two downloads
        // would be noticed. The lengths run from 100 to 124 bytes and add up to 2800.
        writeFile(folder + QStringLiteral("/f%1.bin").arg(i), pattern(100 + i, static_cast<char>(i)));
        total += 100 + i;
    }
    // The folder job is created with size 0, so the total checked at the end has to be filled in
    // while the services work.
    const qint64 root = createJob(
        TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, false, QStringLiteral("many"), 0, QStringLiteral("/")));

    start(downloadFolders);
    start(downloads);

    ASSERT_TRUE(runUntil([&] { return job(root).minStatus == taskletStatusCode(TaskletStatus::complete); }));
    drainEvents();
    const JobDetail done = job(root);
    EXPECT_EQ(done.job.size, total);
    EXPECT_EQ(done.job.done, total);
    for (int i = 0; i < files; ++i) {
        QFile file(localPath(QStringLiteral("many/f%1.bin").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(file.readAll(), pattern(100 + i, static_cast<char>(i))) << i;
    }
    EXPECT_EQ(startsAsked().size(), static_cast<std::size_t>(files)) << "each file asked for once";
}

TEST_F(DownloadServiceTest, ABodyEndingBeforeItsAnnouncedLengthPausesWithNetworkError)
{
    const QByteArray content = pattern(200000, 3);
    // Unlike the resume test, this one cuts every transfer, so a further attempt could not
    // complete the job and hide the error.
    device.misbehave(PathPattern::under("/orvanas/fs/download"), Misbehaviour::cutBodyAfter(70000));
    const qint64 id = downloadJob(QStringLiteral("short.bin"), content);

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("networkError")) << "the device's framing, not an unknown failure";
    EXPECT_FALSE(QFileInfo::exists(localPath(QStringLiteral("short.bin"))));
}

TEST_F(DownloadServiceTest, APausedDownloadStopsAndContinuesFromItsPartialFile)
{
    const QByteArray content = pattern(400000, 2);
    device.misbehave(PathPattern::under("/orvanas/fs/download"), Misbehaviour::cutBodyAfter(150000).times(1));
    const qint64 id = downloadJob(QStringLiteral("pp.bin"), content);
    // Paused before the service starts, so there is no race with the service taking the job up,
    // and no request for bytes may be seen.
    ASSERT_TRUE(await(tasks().pauseJob(id)).ok());

    start(downloads);
    drainEvents();
    EXPECT_TRUE(startsAsked().empty());

    ASSERT_TRUE(await(tasks().startJob(id)).ok());
    // This second pause comes from the transfer cut after 150000 bytes, not from a call to
    // pauseJob. The next start must finish the file from there.
    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    ASSERT_TRUE(await(tasks().startJob(id)).ok());
    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_EQ(readFile(localPath(QStringLiteral("pp.bin"))), content);
}

TEST_F(DownloadServiceTest, ALinkInsideTheDestinationIsRefused)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // The link leads out of the destination, so a file written to sub/a.bin through it would land
    // in `outside`, which has to stay empty.
    ASSERT_TRUE(QFile::link(outside.path(), localPath(QStringLiteral("sub"))));
    writeFile(devicePath(QStringLiteral("/down/sub/a.bin")), pattern(50));
    const qint64 id = createJob(TaskCreate(JobAction::download, local.path(), DuplicateOperation::none, true,
        QStringLiteral("sub/a.bin"), 50, QStringLiteral("/down")));

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("sourceAccessError"));
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(DownloadServiceTest, ADeviceNameShapedLikeAnotherJobsPartialFileIsRefused)
{
    const QByteArray mine = pattern(3000, 1);
    const QByteArray theirs = pattern(2000, 2);
    // The first job's bytes wait at a gate, its partial file open meanwhile.
    const auto gate = std::make_shared<AnswerGate>();
    // The pattern is exact because the second job's path begins with the same characters and must
    // not be held at the gate.
    device.misbehave(PathPattern::exact("/orvanas/fs/download/down/a"), Misbehaviour::holdUntilOpened(gate));
    const qint64 first = downloadJob(QStringLiteral("a"), mine);
    start(downloads);
    ASSERT_TRUE(runUntil([&] { return gate->held() == 1; }));

    // If the first job has id 7, this name is a.7.part, the very file in which job 7 keeps its
    // bytes. The `override` rule makes the case sharper, as it would otherwise let the second job
    // replace an existing file.
    const QString shaped = QStringLiteral("a.%1.part").arg(first);
    const qint64 second = downloadJob(shaped, theirs, DuplicateOperation::override);
    // Waits for either outcome, so that a second job that wrongly completes is caught by the
    // checks below and not by a timeout. The gate opens only afterwards, which keeps the first job
    // unfinished all the while.
    ASSERT_TRUE(runUntil([&] {
        const TaskletStatus status = job(second).job.rStatus;
        return status == TaskletStatus::pause || status == TaskletStatus::complete;
    }));
    gate->open();

    ASSERT_TRUE(reaches(first, TaskletStatus::complete));
    EXPECT_EQ(readFile(localPath(QStringLiteral("a"))), mine);
    EXPECT_EQ(job(second).job.rStatus, TaskletStatus::pause);
    EXPECT_EQ(job(second).job.errMsg, QStringLiteral("sourceAccessError"));
    EXPECT_FALSE(QFileInfo::exists(localPath(shaped)));
    EXPECT_EQ(readFile(devicePath(QStringLiteral("/down/") + shaped)), theirs);
}

// A 206 answer that is not the part asked for.
struct RangeCase {
    const char* name;
    std::string contentRange; // empty: none
    // Set apart from the header so that claim and bytes can disagree: "anotherStartClaimed" sends
    // the right bytes under a wrong range.
    qint64 bodyFrom;          // where in the file the body's bytes come from
    qint64 bodyBytes;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadWrongPartTable : public DownloadServiceTest, public ::testing::WithParamInterface<RangeCase> { };

TEST_P(DownloadWrongPartTable, NeverCompletesTheJob)
{
    const RangeCase& c = GetParam();
    const QByteArray content = pattern(3000, 4);
    const qint64 id = downloadJob(QStringLiteral("w.bin"), content);
    // With 1000 of 3000 bytes on disk, the fitting answer would be "bytes 1000-2999/3000".
    writeFile(partPath(QStringLiteral("w.bin"), id), content.left(1000));
    device.misbehave(PathPattern::under("/orvanas/fs/download"),
        Misbehaviour::partialAnswer(c.contentRange, content.mid(c.bodyFrom, c.bodyBytes).toStdString()));

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("networkError"));
    EXPECT_FALSE(QFileInfo::exists(localPath(QStringLiteral("w.bin"))));
    EXPECT_EQ(startsAsked(), std::vector<std::string>({"1000"}));
    // How much is kept is left open. Any length passes as long as the bytes are a true beginning
    // of the file, so a body taken from offset 0 must not have been appended at 1000.
    const QByteArray kept = readFile(partPath(QStringLiteral("w.bin"), id));
    EXPECT_EQ(kept, content.left(kept.size())) << "only bytes of the right offsets stay in the partial file";
}

// The first case is consistent in itself but starts at 0 and not at 1000. In "anotherEnd" the
// header announces 1001 bytes, as both ends count, while 2000 are sent.
INSTANTIATE_TEST_SUITE_P(Answers, DownloadWrongPartTable,
    ::testing::Values(RangeCase {"fromAnotherOffset", "bytes 0-1999/3000", 0, 2000},
        RangeCase {"anotherStartClaimed", "bytes 500-2499/3000", 1000, 2000},
        RangeCase {"anotherTotal", "bytes 1000-2999/5000", 1000, 2000},
        RangeCase {"anotherEnd", "bytes 1000-2000/3000", 1000, 2000},
        RangeCase {"noContentRange", "", 0, 2000},
        RangeCase {"unreadableContentRange", "bytes=1000-", 1000, 2000}),
    [](const ::testing::TestParamInfo<RangeCase>& param) { return std::string(param.param.name); });

// Names up to the file system's limit of 255 bytes a name (a longer one is refused as the job
// is made, see the folder service's tests).
struct LongNameCase {
    const char* name;
    int bytes;
};

void PrintTo(const LongNameCase& c, std::ostream* out)
{
    *out << c.name;
}

class DownloadLongNameTable : public DownloadServiceTest, public ::testing::WithParamInterface<LongNameCase> { };

TEST_P(DownloadLongNameTable, Downloads)
{
    const LongNameCase& c = GetParam();
    // Two-byte characters, so that a cut name must end between characters.
    QString name = QString(c.bytes / 2 - 2, QChar(0x00e9)) + QStringLiteral(".bin");
    // For 240 bytes, 118 two-byte characters and the four of ".bin" fit exactly. For 255 the
    // halving rounds down: 125 characters make 250 bytes, 254 with the ending, and the 'x'
    // supplies the last one.
    if (name.toUtf8().size() < c.bytes) {
        name.prepend(QLatin1Char('x'));
    }
    ASSERT_EQ(name.toUtf8().size(), c.bytes);
    const qint64 id = downloadJob(name, pattern(1500, 6));

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_EQ(readFile(localPath(name)), pattern(1500, 6));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files).size(), 1) << "no partial file left behind";
}

// The suffix with the id and ".part" takes at least 7 bytes. A name of 240 leaves room for it
// within 255 for ids of up to nine digits; names of 250 and 255 do not, so their partial file
// needs a shortened name.
INSTANTIATE_TEST_SUITE_P(Lengths, DownloadLongNameTable,
    ::testing::Values(LongNameCase {"bytes240", 240}, LongNameCase {"bytes250", 250}, LongNameCase {"bytes255", 255}),
    [](const ::testing::TestParamInfo<LongNameCase>& param) { return std::string(param.param.name); });

TEST_F(DownloadServiceTest, SkipOverADanglingLinkStillLeavesTheFile)
{
    // The link's target does not exist. QFileInfo::exists() follows links and would answer false
    // here, although the name itself is taken.
    ASSERT_TRUE(QFile::link(local.filePath(QStringLiteral("nowhere")), localPath(QStringLiteral("s.txt"))));
    const QByteArray content = pattern(700, 8);
    const qint64 id = downloadJob(QStringLiteral("s.txt"), content, DuplicateOperation::skip);

    start(downloads);

    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_TRUE(QFileInfo(localPath(QStringLiteral("s.txt"))).isSymLink()) << "the link is not ours to replace";
    // Writing through the link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("nowhere"))));
    // With no real file behind the name there is nothing to skip in favour of, so the content is
    // still fetched and goes to a numbered name, as it does under `none`.
    EXPECT_EQ(readFile(localPath(QStringLiteral("s (1).txt"))), content);
}

} // namespace
