// An upload stopped while its bytes are on the way: the device stops reading part-way through a
// file, the user pauses or cancels the job, and the service ends the stream; a paused job then
// resumes from what the device holds.
#include "tests/nas_sdk/download/transfer_service_test_support.h"

#include <nlohmann/json.hpp>

namespace {

using namespace transfer_test;
using Json = nlohmann::ordered_json;

class UploadPauseTest : public TransferServiceTest {
protected:
    void SetUp() override
    {
        TransferServiceTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(devicePath(QStringLiteral("/up"))));
        // The existence check says "absent" for every path, as for a partial upload.
        device.addRoute(HttpMethod::post, PathPattern::exact("/orvanas/fs/fileListExist"), [](const DeviceRequest& request) {
            Json info = Json::object();
            for (const auto& path : request.request.jsonBody().value_or(Json::object()).value("fileL", Json::array())) {
                info[path.get<std::string>()] = 0;
            }
            return DeviceEnvelope::success(Json {{"infoM", info}});
        });
    }

    // Starts an upload of `content` that the device stops reading after `stallAt` bytes, and
    // waits until those bytes are stored.
    qint64 startStalledUpload(const QByteArray& content, qint64 stallAt)
    {
        UploadStreamScript stalling;
        stalling.stallAfterBodyBytes = stallAt;
        device.uploadStream().setScript(stalling);
        writeFile(local.filePath(QStringLiteral("big.bin")), content);
        const qint64 id = createJob(TaskCreate(JobAction::upload, QStringLiteral("/up"), DuplicateOperation::none, true,
            QStringLiteral("big.bin"), content.size(), local.path()));
        start(uploads);
        EXPECT_TRUE(runUntil([&] { return device.uploadStream().storedBodyBytes() >= stallAt; }));
        return id;
    }

    // Uploads go one at a time, so a second, small upload completing shows that the service has
    // let go of the first one's stream. The service's writers pace on the manual clock, which
    // moves on meanwhile.
    bool anotherUploadGoesThrough(const QString& name)
    {
        writeFile(local.filePath(name), pattern(4096, 9));
        const qint64 other = createJob(TaskCreate(JobAction::upload, QStringLiteral("/up"), DuplicateOperation::none, true,
            name, 4096, local.path()));
        return reachesAsTimeGoesOn(other, TaskletStatus::complete);
    }

    bool reachesAsTimeGoesOn(qint64 id, TaskletStatus status)
    {
        return runUntil([&] {
            clock.advance(std::chrono::milliseconds(200));
            return job(id).job.rStatus == status;
        });
    }

    std::vector<ReceivedPart> parts() const
    {
        std::vector<ReceivedPart> all;
        for (const UploadStreamConnection& connection : device.uploadStream().connections()) {
            all.insert(all.end(), connection.parts.begin(), connection.parts.end());
        }
        return all;
    }
};

// Big enough that the socket buffers cannot take the rest of the file at once.
const qint64 fileBytes = 16 * 1024 * 1024;
const qint64 stallBytes = 256 * 1024;

TEST_F(UploadPauseTest, APauseMidFileStopsTheStreamAndTheJobResumesFromTheDevicesBytes)
{
    const QByteArray content = pattern(fileBytes, 3);
    const qint64 id = startStalledUpload(content, stallBytes);
    // The sent bytes are recorded (the progress writer's first write comes at once).
    ASSERT_TRUE(runUntil([&] { return job(id).job.done > 0; }));

    ASSERT_TRUE(await(tasks().pauseJob(id)).ok());
    ASSERT_TRUE(reaches(id, TaskletStatus::pause));
    device.uploadStream().setScript(UploadStreamScript {});
    ASSERT_TRUE(anotherUploadGoesThrough(QStringLiteral("meanwhile.bin")));
    const qint64 held = QFileInfo(devicePath(QStringLiteral("/up/big.bin"))).size();
    EXPECT_EQ(held, stallBytes);

    // Resumed with the device reading again: the rest goes from where the device's copy ends.
    ASSERT_TRUE(await(tasks().startJob(id)).ok());
    ASSERT_TRUE(reachesAsTimeGoesOn(id, TaskletStatus::complete));
    EXPECT_EQ(readFile(devicePath(QStringLiteral("/up/big.bin"))), content);
    const std::vector<ReceivedPart> sent = parts();
    ASSERT_GE(sent.size(), 2U);
    EXPECT_EQ(sent.front().startPos, 0);
    EXPECT_EQ(sent.back().startPos, held);
    EXPECT_EQ(job(id).job.done, fileBytes);
}

TEST_F(UploadPauseTest, ACancelMidFileStopsTheStreamAndNothingMoreIsSent)
{
    const QByteArray content = pattern(fileBytes, 5);
    const qint64 id = startStalledUpload(content, stallBytes);

    ASSERT_TRUE(await(tasks().cancelJob(id)).ok());
    ASSERT_TRUE(reaches(id, TaskletStatus::cancel));
    device.uploadStream().setScript(UploadStreamScript {});
    ASSERT_TRUE(anotherUploadGoesThrough(QStringLiteral("small.bin")));

    EXPECT_EQ(job(id).job.rStatus, TaskletStatus::cancel);
    for (const ReceivedPart& part : parts()) {
        if (part.fullPath.endsWith(QStringLiteral("big.bin"))) {
            EXPECT_FALSE(part.complete);
        }
    }
    EXPECT_LT(QFileInfo(devicePath(QStringLiteral("/up/big.bin"))).size(), fileBytes);
}

} // namespace
