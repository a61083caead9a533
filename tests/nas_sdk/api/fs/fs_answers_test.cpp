// How the file endpoints read the device's answers: list and record data of any shape,
// failures as values, and the file length of a HEAD answer.
#include "tests/nas_sdk/api/fs/fs_test_support.h"

#include "nas_sdk/api/fs/nas_fs.h"

namespace {

using namespace network_test;

// Plays canned, failing or real device answers to the file calls and checks the typed results that
// come back. Some tests register a ready-made envelope with answer() and then await NasFS calls;
// others write files to the test device, log in with its session and ask for lengths or probes.
// The fixture's device keeps its routes and misbehaviour between calls, so the order of answer(),
// misbehave(), behave() and stop() decides what the next call meets. Failures are expected as
// values: a false status with empty data, no length, or an unknown kind.
const QString u1000 = QStringLiteral("U1000");

class FsAnswersTest : public NetworkTest {
protected:
    void answer(Json envelope) { fs_test::answerUnder(device, "/orvanas/fs", std::move(envelope)); }
};

TEST_F(FsAnswersTest, ListingKeepsTheMapElementsInOrder)
{
    // The 7 and the text are no maps, so the listing must skip them: four elements go in, two come
    // out, and "/b" stays ahead of "/a" because nothing is sorted.
    answer(DeviceEnvelope::make(true, "",
        Json::array({Json {{"absolute_path", "/b"}}, 7, "text", Json {{"absolute_path", "/a"}, {"is_file", true}}})));

    const auto listing = await(NasFS::fileGet(QStringLiteral("/"), 10));

    EXPECT_TRUE(listing.status);
    // ASSERT rather than EXPECT, since the lines below index the list and must not run on a
    // shorter one.
    ASSERT_EQ(listing.data.size(), 2);
    EXPECT_EQ(listing.data[0].absolutePath(), QStringLiteral("/b"));
    EXPECT_EQ(listing.data[1].absolutePath(), QStringLiteral("/a"));
    EXPECT_TRUE(listing.data[1].isFile());
}

struct ShapeCase {
    const char* name;
    Json envelope;
};

TEST_F(FsAnswersTest, DataOfAnotherShapeGivesAnEmptyListOrRecordWithTheEnvelopeAsSent)
{
    const ShapeCase cases[] = {
        {"MapForAList", DeviceEnvelope::make(true, "", Json {{"absolute_path", "/a"}})},
        {"TextData", DeviceEnvelope::make(true, "", "done")},
        {"NullData", DeviceEnvelope::make(true, "", nullptr)},
        {"RefusalWithText", DeviceEnvelope::make(false, "MSG_PERMISSION_DENIED", "no")},
        {"ListForARecord", DeviceEnvelope::make(false, "MSG_NOT_FOUND", Json::array({Json {{"file_name", "a"}}}))},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        // Registers again under the same prefix each round, so the test counts on the newest
        // envelope replacing the one before.
        answer(shape.envelope);
        const bool status = shape.envelope["status"].get<bool>();
        const QString msg = QString::fromStdString(shape.envelope["msg"].get<std::string>());

        const auto listing = await(NasFS::fileGet(QStringLiteral("/a"), 10));
        const auto details = await(NasFS::fileInfo(QStringLiteral("/a"), u1000));
        const auto removal = await(NasFS::remove({QStringLiteral("/a")}));

        EXPECT_EQ(listing.status, status);
        EXPECT_EQ(listing.msg, msg);
        // Emptiness follows the shape of the data, not the status: ListForARecord is a refusal,
        // yet its one-element list must still arrive in the listing.
        EXPECT_EQ(listing.data.isEmpty(), !shape.envelope["data"].is_array());
        EXPECT_EQ(details.status, status);
        EXPECT_EQ(details.msg, msg);
        // MapForAList is the row skipped here, because its map is valid record data; text, null
        // and list data must all become an empty object, not a null one.
        if (!shape.envelope["data"].is_object()) {
            EXPECT_EQ(details.data.json(), Json::object());
            EXPECT_EQ(removal.data.json(), Json::object());
        }
        EXPECT_EQ(removal.msg, msg);
    }
}

TEST_F(FsAnswersTest, RecordsReadTheirData)
{
    // One envelope serves five different calls, as each record reads just its own key:
    // duplication_num for the copy, task_id for the two tasks, count for the file list and infoM
    // for the existence check.
    answer(DeviceEnvelope::make(true, "",
        Json {{"task_id", "t7"}, {"msg", "ok"}, {"duplication_num", 2}, {"count", 12}, {"infoM", {{"/a", 1}}}}));

    EXPECT_EQ(await(NasFS::copy(QStringLiteral("/D"), {QStringLiteral("/a")})).data.duplicationNum(), 2);
    EXPECT_EQ(await(NasFS::handleDirWithExclude(ExcludeAction::del, QStringLiteral("/S"), {}, std::nullopt)).data.taskId(),
        QStringLiteral("t7"));
    EXPECT_EQ(await(NasFS::getFileListWithExclude(QStringLiteral("/S"), {})).data.count(), 12);
    EXPECT_EQ(await(NasFS::decompress(QStringLiteral("/a.zip"), QStringLiteral("/"))).data.taskId(), QStringLiteral("t7"));
    // The value 1 stored under "/a" in infoM reads as "exists".
    EXPECT_TRUE(await(NasFS::fileListExist({QStringLiteral("/a")})).data.exists(QStringLiteral("/a")));
}

TEST_F(FsAnswersTest, TransportFailuresAreFailedEnvelopesAndNoLength)
{
    // Stopped before the first call, so no request can get an answer and the failure has to be
    // made on the client's side.
    device.stop();

    const auto listing = await(NasFS::fileGet(QStringLiteral("/"), 10));
    const auto removal = await(NasFS::remove({QStringLiteral("/a")}));
    const auto length = await(NasFS::getRemoteFileLength(QStringLiteral("/a"), std::nullopt));

    EXPECT_FALSE(listing.status);
    EXPECT_EQ(listing.err(), NasError::networkError);
    EXPECT_TRUE(listing.data.isEmpty());
    EXPECT_FALSE(removal.status);
    EXPECT_EQ(removal.data.json(), Json::object());
    // No length is distinct from 0, which is what a 404 gives.
    EXPECT_EQ(length, std::nullopt);
}

TEST_F(FsAnswersTest, RemoteLengthIsTheLengthOf200ZeroFor404AndNoneOtherwise)
{
    // The device's own session is needed for the file routes to answer; the last step swaps it for
    // an expired one to get the 401.
    login(userOf(device.options().sessionId, device.options().serial));
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("a.bin"), fs_test::patternBytes(1234)));
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("empty.bin"), QByteArray()));

    EXPECT_EQ(await(NasFS::getRemoteFileLength(QStringLiteral("/a.bin"), u1000)), 1234);
    EXPECT_EQ(await(NasFS::getRemoteFileLength(QStringLiteral("/a.bin"), std::nullopt)), 1234);
    EXPECT_EQ(await(NasFS::getRemoteFileLength(QStringLiteral("/empty.bin"), std::nullopt)), 0);
    // The same 0 as for the empty file above, so a caller can't tell the two apart by length;
    // probeRemoteFile can.
    EXPECT_EQ(await(NasFS::getRemoteFileLength(QStringLiteral("/missing.bin"), u1000)), 0);

    device.misbehave(PathPattern::under("/orvanas/fs/file"),
        Misbehaviour::statusAnswer(500, DeviceEnvelope::text(DeviceEnvelope::make(false, "MSG_INTERNAL_ERR", {}))));
    EXPECT_EQ(await(NasFS::getRemoteFileLength(QStringLiteral("/a.bin"), u1000)), std::nullopt);
    // The 500 has to be lifted before the expired session is tried, or it would answer in place of
    // the 401 and the last check would prove nothing.
    device.behave();

    login(userOf(QStringLiteral("expired-session"), device.options().serial));
    EXPECT_EQ(await(NasFS::getRemoteFileLength(QStringLiteral("/a.bin"), u1000)), std::nullopt); // 401
}

} // namespace

namespace {

// Covers what the length alone blurs: size 0 with kind present is an empty file, kind missing
// carries no size, and both a 500 and a stopped device give unknown.
TEST_F(FsAnswersTest, ProbeTellsAnEmptyFileFromAMissingOneAndFromNoAnswer)
{
    login(userOf(device.options().sessionId, device.options().serial));
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("a.bin"), fs_test::patternBytes(1234)));
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("empty.bin"), QByteArray()));
    using Kind = RemoteFileProbe::Kind;

    EXPECT_EQ(await(NasFS::probeRemoteFile(QStringLiteral("/a.bin"), u1000)), (RemoteFileProbe {Kind::present, 1234}));
    EXPECT_EQ(await(NasFS::probeRemoteFile(QStringLiteral("/empty.bin"), std::nullopt)), (RemoteFileProbe {Kind::present, 0}));
    EXPECT_EQ(await(NasFS::probeRemoteFile(QStringLiteral("/missing.bin"), u1000)), (RemoteFileProbe {Kind::missing, std::nullopt}));

    device.misbehave(PathPattern::under("/orvanas/fs/file"),
        Misbehaviour::statusAnswer(500, DeviceEnvelope::text(DeviceEnvelope::make(false, "MSG_INTERNAL_ERR", {}))));
    EXPECT_EQ(await(NasFS::probeRemoteFile(QStringLiteral("/a.bin"), u1000)).kind, Kind::unknown);
    device.behave();
    // Comes last because nothing after it can reach the device; behave() before it makes sure that
    // the missing answer, not the 500, is what is tested.
    device.stop();
    EXPECT_EQ(await(NasFS::probeRemoteFile(QStringLiteral("/a.bin"), u1000)).kind, Kind::unknown);
}

} // namespace
