/*
 * Runs upload jobs through the service against a fake device, then compares three things: the
 * job's row, the bytes in the device's folder, and the requests and parts the device recorded. A
 * test writes a local file and creates its job, sets how the device answers, starts the service
 * and pumps events until the row reaches a status. The existence check comes before the sending,
 * so the device's answer to it and the job's rule for duplicates decide between sending, skipping
 * and pausing. The parameter tables vary that answer, the stored bytes or the stream's behaviour
 * while the test body stays the same.
 */
#include "tests/nas_sdk/download/transfer_service_test_support.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

namespace {

using namespace transfer_test;
using Json = nlohmann::ordered_json;

class UploadServiceTest : public TransferServiceTest {
protected:
    void SetUp() override
    {
        TransferServiceTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test starts without the
        // folder its jobs upload to.
        ASSERT_TRUE(QDir().mkpath(devicePath(QStringLiteral("/up"))));
    }

    // An upload of the local file `name` (made with `content`) to the device folder "/up".
    qint64 uploadJob(const QString& name, const QByteArray& content, DuplicateOperation rule = DuplicateOperation::none)
    {
        writeFile(local.filePath(name), content);
        return createJob(TaskCreate(JobAction::upload, QStringLiteral("/up"), rule, true, name, content.size(), local.path()));
    }

    // The existence check answers "absent" for every path (as the device does for a partial upload).
    void reportEverythingAbsent()
    {
        device.addRoute(HttpMethod::post, PathPattern::exact("/orvanas/fs/fileListExist"), [](const DeviceRequest& request) {
            Json info = Json::object();
            // A request without a JSON body, or without "fileL", yields an empty list, so the
            // answer is an empty "infoM" and not an exception inside the device's handler.
            for (const auto& path : request.request.jsonBody().value_or(Json::object()).value("fileL", Json::array())) {
                info[path.get<std::string>()] = 0;
            }
            return DeviceEnvelope::success(Json {{"infoM", info}});
        });
    }

    // The job's done as an earlier attempt left it (the test worker's writer paces on the
    // manual clock, so its run is not awaited).
    void recordDone(qint64 id, qint64 done, qint64 size)
    {
        // The new bytes and the total are the same number because nothing was recorded before:
        // 4096 bytes of a 10240 byte file go in as {id, 4096, 4096, 10240}.
        tasks().updateJobProgress(SendProgressMessage {id, done, done, size});
        // On a timeout ASSERT_TRUE returns from this helper alone; the calling test goes on
        // without the recorded value.
        ASSERT_TRUE(runUntil([&] { return job(id).job.done == done; }));
        // The writer then pauses on this worker's manual clock: let the pause end.
        clock.advance(std::chrono::seconds(2));
    }

    // Joins the parts of the connections in the order the device lists them, so back() is the last
    // part of the last connection, which is the one a resume test wants.
    std::vector<ReceivedPart> parts() const
    {
        std::vector<ReceivedPart> all;
        for (const UploadStreamConnection& connection : device.uploadStream().connections()) {
            all.insert(all.end(), connection.parts.begin(), connection.parts.end());
        }
        return all;
    }
};

struct ResumeCase {
    const char* name;
    qint64 localSize;
    qint64 deviceBytes; // of an earlier attempt, already on the device
    qint64 jobDone;     // what the job recorded as sent
    DuplicateOperation rule;
    // StartPos of the last part sent; 0 means the file goes again from its first byte.
    qint64 expectedStart;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << c.name;
}

class UploadResumeTable : public UploadServiceTest, public ::testing::WithParamInterface<ResumeCase> { };

TEST_P(UploadResumeTable, SendsFromTheExpectedOffsetAndCompletes)
{
    const ResumeCase& c = GetParam();
    // The device's bytes are cut from the front of the same content, so a resumed upload has to
    // join on exactly for the final comparison to hold.
    const QByteArray content = pattern(c.localSize);
    writeFile(devicePath(QStringLiteral("/up/f.bin")), content.left(c.deviceBytes));
    reportEverythingAbsent();
    const qint64 id = uploadJob(QStringLiteral("f.bin"), content, c.rule);
    // A job with nothing recorded has not sent anything itself. In "bytesNotOfThisJob" the 4096
    // bytes on the device therefore count as foreign, and the upload starts at 0.
    if (c.jobDone > 0) {
        recordDone(id, c.jobDone, c.localSize);
    }

    // The service starts after the device's file and the recorded progress are in place, so its
    // first look at the job already finds both.
    start(uploads);

    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    EXPECT_EQ(job(id).job.done, c.localSize);
    // When a 10240 byte file resumes at 4096, just 6144 bytes travel. Equality then also shows
    // that the device kept its first 4096 bytes and that the rest was added behind them.
    EXPECT_EQ(readFile(devicePath(QStringLiteral("/up/f.bin"))), content);
    const std::vector<ReceivedPart> sent = parts();
    // This holds for the empty file too: a part without any bytes still has to go out. It also
    // guards back(), which is undefined on an empty vector.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().startPos, c.expectedStart);
}

const qint64 k = 1024;

// The first two rows enclose the size from which a job may resume: 5120 bytes starts at 0 and 6144
// bytes at 4096. They rely on a threshold in the tests' tuning that is above the first size and
// not above the second, so changing that tuning means changing these rows.
INSTANTIATE_TEST_SUITE_P(Offsets, UploadResumeTable,
    ::testing::Values(ResumeCase {"belowThreshold", 5 * k, 1 * k, 1 * k, DuplicateOperation::none, 0},
        ResumeCase {"atThreshold", 6 * k, 4 * k, 4 * k, DuplicateOperation::none, 4 * k},
        ResumeCase {"aboveThreshold", 10 * k, 4 * k, 4 * k, DuplicateOperation::skip, 4 * k},
        ResumeCase {"deviceAsLong", 10 * k, 10 * k, 4 * k, DuplicateOperation::none, 0},
        ResumeCase {"deviceLonger", 10 * k, 12 * k, 4 * k, DuplicateOperation::none, 0},
        ResumeCase {"bytesNotOfThisJob", 10 * k, 4 * k, 0, DuplicateOperation::none, 0},
        ResumeCase {"overrideSendsWhole", 10 * k, 4 * k, 4 * k, DuplicateOperation::override, 0},
        ResumeCase {"emptyFile", 0, 0, 0, DuplicateOperation::none, 0}),
    [](const ::testing::TestParamInfo<ResumeCase>& param) { return std::string(param.param.name); });

struct RuleCase {
    const char* name;
    DuplicateOperation rule;
    TaskletStatus expected;
    QString expectedError;
    // Tells whether a part reaches the device, and with it whose bytes are in the target file at
    // the end.
    bool transferred;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class UploadRuleTable : public UploadServiceTest, public ::testing::WithParamInterface<RuleCase> { };

TEST_P(UploadRuleTable, AnExistingTargetFollowsTheRule)
{
    const RuleCase& c = GetParam();
    const QByteArray old("device copy");
    const QByteArray content = pattern(3000, 7);
    // The device answers the existence check itself here, without reportEverythingAbsent(), so it
    // reports this file as present. The old 11 bytes and the new 3000 cannot be confused in the
    // final read.
    writeFile(devicePath(QStringLiteral("/up/taken.bin")), old);
    const qint64 id = uploadJob(QStringLiteral("taken.bin"), content, c.rule);

    start(uploads);

    ASSERT_TRUE(reaches(id, c.expected));
    const JobDetail row = job(id);
    EXPECT_EQ(row.job.errMsg, c.expectedError);
    // Reaching complete does not mean that bytes were sent: "skip" completes without a part,
    // "override" completes with one, and "none" pauses without one.
    EXPECT_EQ(parts().empty(), !c.transferred);
    EXPECT_EQ(readFile(devicePath(QStringLiteral("/up/taken.bin"))), c.transferred ? content : old);
    if (c.expected == TaskletStatus::complete) {
        // Applies to "skip" as well: its row shows all 3000 bytes as done although the device
        // received none of them.
        EXPECT_EQ(row.job.done, content.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, UploadRuleTable,
    ::testing::Values(RuleCase {"skip", DuplicateOperation::skip, TaskletStatus::complete, QString(), false},
        RuleCase {"none", DuplicateOperation::none, TaskletStatus::pause, QStringLiteral("targetExists"), false},
        RuleCase {"override", DuplicateOperation::override, TaskletStatus::complete, QString(), true}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

// Two jobs with the same target may fall into one existence check, where the path must be listed
// once and not per job. Should they fall into separate checks, each of those lists one path as
// well, so the test does not depend on how the jobs are grouped.
TEST_F(UploadServiceTest, TwoJobsOfOneDestinationAskForThePathOnce)
{
    const QByteArray content = pattern(100);
    writeFile(devicePath(QStringLiteral("/up/same.bin")), content);
    const qint64 first = uploadJob(QStringLiteral("same.bin"), content, DuplicateOperation::skip);
    const qint64 second = createJob(TaskCreate(JobAction::upload, QStringLiteral("/up"), DuplicateOperation::skip, true,
        QStringLiteral("same.bin"), content.size(), local.path()));

    start(uploads);

    ASSERT_TRUE(reaches(first, TaskletStatus::complete));
    ASSERT_TRUE(reaches(second, TaskletStatus::complete));
    for (const RecordedRequest& request : device.requests()) {
        if (request.path == "/orvanas/fs/fileListExist") {
            EXPECT_EQ(request.jsonBody().value_or(Json::object()).value("fileL", Json::array()).size(), 1u);
        }
    }
}

// More jobs than one check asks about and one run sends: every job is asked about once and
// sent once, and each file arrives whole.
TEST_F(UploadServiceTest, ManyJobsAreAskedAboutOnceAndSentOnce)
{
    constexpr int count = 150;
    std::map<QString, QByteArray> contents;
    std::vector<qint64> ids;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("many%1.bin").arg(i);
        // The lengths run from 10 to 159 bytes, so no two files are equal and content stored under
        // another file's name is noticed. The cast may wrap for values above 127, which does no
        // harm because the lengths already differ.
        contents[QStringLiteral("/up/") + name] = pattern(10 + i, static_cast<char>(i));
        ids.push_back(uploadJob(name, contents[QStringLiteral("/up/") + name]));
    }

    start(uploads);

    for (const qint64 id : ids) {
        ASSERT_TRUE(reaches(id, TaskletStatus::complete)) << id;
    }
    // Counts per path across all the checks, so it does not matter how the service divides the 150
    // jobs among its requests.
    std::map<std::string, int> asked;
    for (const RecordedRequest& request : device.requests()) {
        if (request.path == "/orvanas/fs/fileListExist") {
            for (const auto& path : request.jsonBody().value_or(Json::object()).value("fileL", Json::array())) {
                ++asked[path.get<std::string>()];
            }
        }
    }
    std::map<QString, int> sent;
    for (const ReceivedPart& part : parts()) {
        ++sent[part.fullPath];
    }
    // The sizes are compared before the loop below because operator[] adds a path that is absent,
    // with a count of 0, and would change the sizes. Equal sizes together with a count of 1 for
    // each expected path also rule out paths nobody asked for.
    EXPECT_EQ(asked.size(), contents.size());
    EXPECT_EQ(sent.size(), contents.size());
    for (const auto& [path, content] : contents) {
        EXPECT_EQ(asked[path.toStdString()], 1) << path.toStdString();
        EXPECT_EQ(sent[path], 1) << path.toStdString();
        EXPECT_EQ(readFile(devicePath(path)), content) << path.toStdString();
    }
}

TEST_F(UploadServiceTest, WithTheDeviceDownTheCheckRepeatsAndNoRowChanges)
{
    device.misbehave(PathPattern::exact("/orvanas/fs/fileListExist"), Misbehaviour::statusAnswer(500, "{}"));
    const qint64 id = uploadJob(QStringLiteral("wait.bin"), pattern(500));
    // Taken before the start, while the service cannot have touched the row yet.
    const JobDetail before = job(id);

    start(uploads);

    // Waiting for a fourth request lets several 500 answers go by before the row is compared with
    // its earlier state.
    ASSERT_TRUE(runUntil([&] { return requestsTo("/orvanas/fs/fileListExist") >= 4; }));
    const JobDetail during = job(id);
    EXPECT_EQ(during.job.iStatus, before.job.iStatus);
    EXPECT_EQ(during.job.mStatus, before.job.mStatus);
    EXPECT_EQ(during.job.errMsg, QString());

    // From here the device answers properly again, and the same job has to finish without being
    // started or resumed by anyone.
    device.behave();
    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
}

TEST_F(UploadServiceTest, ALengthThatCannotBeLearntPausesThatJobOnlyAfterAFewTries)
{
    reportEverythingAbsent();
    device.misbehave(PathPattern::under("/orvanas/fs/file"), Misbehaviour::statusAnswer(500, "{}"));
    const qint64 big = uploadJob(QStringLiteral("big.bin"), pattern(10 * k));
    // Ten recorded bytes mark the job as begun earlier, and 10240 bytes is large enough to resume.
    // The service must therefore learn the device's length before it can send this job, and that
    // request fails.
    recordDone(big, 10, 10 * k);
    // With nothing recorded this job needs no length, so it shows that the trouble of one job does
    // not hold up another.
    const qint64 small = uploadJob(QStringLiteral("small.bin"), pattern(100));

    start(uploads);

    ASSERT_TRUE(reaches(small, TaskletStatus::complete));
    ASSERT_TRUE(reaches(big, TaskletStatus::pause));
    EXPECT_EQ(job(big).job.errMsg, QStringLiteral("serverError"));
    // The limit is read from the tuning in effect and not written as a number, so the test follows
    // a change of it. Each try makes one request, and the small job adds none.
    EXPECT_EQ(requestsTo("/orvanas/fs/file/"), static_cast<std::size_t>(TransferTuning::current().lengthTries));
}

TEST_F(UploadServiceTest, AMissingLocalFilePausesWithSourceNotExists)
{
    const qint64 id = uploadJob(QStringLiteral("gone.bin"), pattern(10));
    // The file goes after the job has been created, so the row itself is in order and the loss
    // comes to light when the service turns to the job.
    ASSERT_TRUE(QFile::remove(local.filePath(QStringLiteral("gone.bin"))));

    start(uploads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("sourceNotExists"));
}

// The check's answer for a job comes only after the job has moved on: an earlier pass prepared
// it, and it was sent and confirmed meanwhile. The late answer leaves the finished job alone.
struct LateCheckCase {
    const char* name;
    bool deviceSaysAbsent; // the device answers "absent" (as for a partial upload) or the truth
    DuplicateOperation rule;
};

void PrintTo(const LateCheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class UploadLateCheckTable : public UploadServiceTest, public ::testing::WithParamInterface<LateCheckCase> { };

// The order of steps makes the race certain: the first check is held, the job is prepared by hand
// and completes, and then the held answer is let go. A second job then shows when the held pass is
// over.
TEST_P(UploadLateCheckTable, LeavesTheJobThatMovedOnAsItIs)
{
    const LateCheckCase& c = GetParam();
    if (c.deviceSaysAbsent) {
        reportEverythingAbsent();
    }
    const auto gate = std::make_shared<AnswerGate>();
    // Just one check is held; the one for "next.bin" further down has to be answered straight
    // away.
    device.misbehave(PathPattern::exact("/orvanas/fs/fileListExist"), Misbehaviour::holdUntilOpened(gate).times(1));
    const QByteArray content = pattern(3000, 3);
    const qint64 id = uploadJob(QStringLiteral("late.bin"), content, c.rule);

    start(uploads);
    // The pass must already be waiting for its answer. If the job were prepared earlier, it could
    // be gone before the check asks about it, and no late answer would exist.
    ASSERT_TRUE(runUntil([&] { return gate->held() == 1; }));
    // What an earlier pass's prepare does while this pass waits for the device.
    await(tasks().preparedJob(id, 0));
    // The gate is still closed here, so the job is sent and confirmed independently of the pass
    // that waits.
    ASSERT_TRUE(reaches(id, TaskletStatus::complete));
    gate->open();
    // Passes run one at a time: once a job written now is done, the held pass has ended.
    const qint64 next = uploadJob(QStringLiteral("next.bin"), pattern(100, 4));
    ASSERT_TRUE(reaches(next, TaskletStatus::complete));
    // Lets events still queued from the held pass take effect before the row is read; otherwise a
    // late write could go unnoticed.
    drainEvents();

    const JobDetail row = job(id);
    EXPECT_EQ(row.job.iStatus, TaskletStatus::complete);
    EXPECT_EQ(row.job.rStatus, TaskletStatus::complete);
    EXPECT_EQ(row.job.errMsg, QString());
    EXPECT_EQ(row.job.done, content.size());
    const std::vector<ReceivedPart> sent = parts();
    // Counted by name because "next.bin" has sent a part of its own by now.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                  [](const ReceivedPart& part) { return part.fullPath.endsWith(QStringLiteral("/late.bin")); }),
        1)
        << "sent once";
    EXPECT_EQ(readFile(devicePath(QStringLiteral("/up/late.bin"))), content);
}

// If the late answer were applied, "present" under the rule none would pause the finished row with
// "targetExists", as in the rule table, and "absent" would send a second part. The expectations on
// errMsg and on the count of parts catch these two.
INSTANTIATE_TEST_SUITE_P(Answers, UploadLateCheckTable,
    ::testing::Values(LateCheckCase {"presentWouldAskTheUser", false, DuplicateOperation::none},
        LateCheckCase {"absentWouldSendAgain", true, DuplicateOperation::none}),
    [](const ::testing::TestParamInfo<LateCheckCase>& param) { return std::string(param.param.name); });

// The device refuses a file on the upload stream: the refusal reaches the rows.
struct StreamRefusalCase {
    const char* name;
    const char* code;
    bool refusesBoth;         // the device refuses the other job too
    QString refusedError;     // of the refused job
    TaskletStatus otherEnds;  // the other job's end
    QString otherError;
};

void PrintTo(const StreamRefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class UploadStreamRefusalRows : public UploadServiceTest, public ::testing::WithParamInterface<StreamRefusalCase> { };

TEST_P(UploadStreamRefusalRows, AreWrittenToTheJobsTheyConcern)
{
    const StreamRefusalCase& c = GetParam();
    const qint64 refused = uploadJob(QStringLiteral("refused.bin"), pattern(3000, 1));
    const qint64 other = uploadJob(QStringLiteral("other.bin"), pattern(3000, 2));
    UploadStreamScript script;
    // Refusals are keyed by job id, the number a part carries as its Uniq, so both jobs must exist
    // before the script is filled.
    script.refuse[refused] = QString::fromLatin1(c.code);
    // The test does not fix which job goes first. With a single id refused, the other job could
    // complete before the full disk is reported, and the result would depend on the order.
    if (c.refusesBoth) {
        script.refuse[other] = QString::fromLatin1(c.code);
    }
    device.uploadStream().setScript(script);

    start(uploads);

    ASSERT_TRUE(reaches(refused, TaskletStatus::pause));
    EXPECT_EQ(job(refused).job.errMsg, c.refusedError);
    // A full disk concerns the whole device, so the other job ends paused with the same error; a
    // name that is too long concerns one file, and the other job completes.
    ASSERT_TRUE(reaches(other, c.otherEnds));
    EXPECT_EQ(job(other).job.errMsg, c.otherError);
}

INSTANTIATE_TEST_SUITE_P(Codes, UploadStreamRefusalRows,
    ::testing::Values(
        // Whichever goes first stops both: every upload job of the user pauses.
        StreamRefusalCase {"diskFull", "MSG_DISK_WRITE_DISABLE", true, QStringLiteral("diskNoSpaceError"),
            TaskletStatus::pause, QStringLiteral("diskNoSpaceError")},
        StreamRefusalCase {"nameTooLong", "MSG_FILENAME_TOO_LONG", false, QStringLiteral("fileNameTooLongError"),
            TaskletStatus::complete, QString()}),
    [](const ::testing::TestParamInfo<StreamRefusalCase>& param) { return std::string(param.param.name); });

TEST_F(UploadServiceTest, AStreamWhoseCertificateIsNotTrustedPausesTheJobWithUnknownAfterOneCheck)
{
    // The upload stream on a device whose certificate comes from an authority nobody trusts.
    FakeDeviceOptions options;
    options.tls = true;
    options.authority = TestCertificateAuthority::create();
    ASSERT_NE(options.authority, nullptr);
    FakeDevice untrusted(options);
    ASSERT_TRUE(untrusted.start());
    TransferTuning tuning = TransferTuning::current();
    // Moves just the upload stream to the second device. The existence check still goes to the
    // fixture's device, which is why its requests are counted there below.
    tuning.uploadStreamOrigin = QUrl(untrusted.uploadStreamUrl());
    TransferTuning::install(tuning);
    const qint64 id = uploadJob(QStringLiteral("tls.bin"), pattern(3000));

    start(uploads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("unknown"));
    // Gives a further round that is already queued the chance to show itself before the requests
    // are counted.
    drainEvents();
    EXPECT_EQ(requestsTo("/orvanas/fs/fileListExist"), 1u) << "the device is asked once, not every turn";
    // The handshake fails before any part of the upload is written, so the device has nothing to
    // store.
    EXPECT_EQ(untrusted.uploadStream().storedBodyBytes(), 0);
}

// A stream that never confirms the file: each session ends without its confirmation.
struct UnconfirmedCase {
    const char* name;
    UploadStreamScript script;
};

void PrintTo(const UnconfirmedCase& c, std::ostream* out)
{
    *out << c.name;
}

UploadStreamScript closingMidFile()
{
    UploadStreamScript script;
    // Fewer than the 3000 bytes the test sends, so the connection ends inside the file.
    script.cutAfterBodyBytes = 1000;
    return script;
}

UploadStreamScript answeringGarbage()
{
    UploadStreamScript script;
    // One line of 1048576 bytes, far longer than the run of 4096 characters that the log is
    // searched for at the end of the test.
    script.garbageLineBytes = 1024 * 1024;
    return script;
}

UploadStreamScript silent()
{
    UploadStreamScript script;
    script.silent = true;
    return script;
}

class UploadUnconfirmedTable : public UploadServiceTest, public ::testing::WithParamInterface<UnconfirmedCase> { };

TEST_P(UploadUnconfirmedTable, IsSentABoundedNumberOfTimesThenPauses)
{
    TransferTuning tuning = TransferTuning::current();
    tuning.uploadTries = 3;
    // Short waits keep the three tries quick: no wait between them is longer than 40 ms.
    tuning.uploadRetryFirst = std::chrono::milliseconds(20);
    tuning.uploadRetryMax = std::chrono::milliseconds(40);
    // This test does not advance the manual clock itself, so a limit of zero lets the silent
    // session run out without time passing.
    tuning.uploadStream.silenceLimit = std::chrono::seconds(0);
    TransferTuning::install(tuning);
    // The device keeps what arrived of the file, and says it is not there: it is sent again.
    reportEverythingAbsent();
    device.uploadStream().setScript(GetParam().script);
    const qint64 id = uploadJob(QStringLiteral("never.bin"), pattern(3000, 7));

    start(uploads);

    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    EXPECT_EQ(job(id).job.errMsg, QStringLiteral("networkError"));
    drainEvents();
    // Matches the uploadTries of 3 set above. Draining the events first would bring out a fourth
    // try that is already queued.
    EXPECT_EQ(parts().size(), 3u) << "sent once per try, and no more";

    // The service is dropped before its worker ends, and the log is read last, when both are done.
    uploads.reset();
    endWorker();
    EXPECT_FALSE(loggedText().contains(QString(4096, QLatin1Char('g')))) << "only the head of a line is logged";
}

INSTANTIATE_TEST_SUITE_P(Streams, UploadUnconfirmedTable,
    ::testing::Values(UnconfirmedCase {"closesMidFile", closingMidFile()}, UnconfirmedCase {"answersGarbage", answeringGarbage()},
        UnconfirmedCase {"staysSilent", silent()}),
    [](const ::testing::TestParamInfo<UnconfirmedCase>& param) { return std::string(param.param.name); });

} // namespace
