// The streamed download of a device file and the document download: bytes as they arrive from
// an offset, cancel part-way, a body cut short, error statuses, and the saved document.
#include "tests/nas_sdk/api/fs/fs_test_support.h"

#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/network/nas_cancel_token.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

using namespace network_test;

// Streams files from the test device through NasFS::download and saves documents through
// downloadDocFile, checking how each transfer ends and what it leaves behind. The fixture logs in
// first; a test then usually writes a device file, may set a misbehaviour, and awaits the call.
// Stream tests watch the chunks through a receiver, whose return value or a shared cancel token
// can stop the transfer. Document tests look at the local folder instead: a good download gives
// the whole file, a failed one must leave the target as it was.
const QString u1000 = QStringLiteral("U1000");

// The chunks a download hands over, and whether they came in order.
struct Collected {
    QByteArray bytes;
    int chunks = 0;
    // Once false it stays false, so a single gap or overlap anywhere in the stream is still seen
    // at the end.
    bool contiguous = true;
    // Starts at -2, which equals no real size, so the later comparison passes only if a chunk has
    // set it.
    qint64 lastTotal = -2;

    NasStreamGet::ChunkReceiver receiver()
    {
        // Captures this, so the Collected object has to outlive the transfer; the tests keep it as
        // a local while await runs.
        return [this](const StreamChunk& chunk) {
            // Must be checked before the bytes are appended. Offsets count from the start of the
            // transfer, not of the file: with start 1000 the first chunk still has offset 0.
            contiguous = contiguous && chunk.offset == bytes.size();
            lastTotal = chunk.total;
            bytes += chunk.bytes;
            ++chunks;
            return true;
        };
    }
};

class FsDownloadTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // Needs the device made by the base SetUp, so it has to follow it. The session set here is
        // the sid later seen in the request's query.
        login(userOf(device.options().sessionId, device.options().serial));
    }

    StreamResult download(const QString& path, qint64 start, NasStreamGet::ChunkReceiver receiver,
        std::shared_ptr<NasCancelToken> token = std::make_shared<NasCancelToken>())
    {
        // The start offset travels as a query item of the request.
        return await(NasFS::download(path, std::move(token), Json {{"start", start}}, u1000, std::move(receiver)));
    }

    QString savePath(const QString& name) const { return temporary.filePath(name); }
};

TEST_F(FsDownloadTest, HandsOverTheFileTailFromTheOffset)
{
    // 307217 bytes, so a start of 1000 leaves 306217: the number expected as received and as the
    // total told to the receiver.
    const QByteArray file = fs_test::patternBytes(300 * 1024 + 17);
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("big.bin"), file));
    Collected collected;

    const StreamResult result = download(QStringLiteral("/big.bin"), 1000, collected.receiver());

    EXPECT_EQ(result.end, StreamEnd::done) << result.toString().toStdString();
    EXPECT_EQ(result.httpStatus, 206);
    EXPECT_EQ(result.received, file.size() - 1000);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print hundreds of kilobytes.
    EXPECT_TRUE(collected.bytes == file.mid(1000));
    EXPECT_TRUE(collected.contiguous);
    EXPECT_EQ(collected.lastTotal, file.size() - 1000);
    EXPECT_EQ(device.requests().back().queryValue("sid"), device.options().sessionId.toStdString());
}

TEST_F(FsDownloadTest, CancelPartWayStopsTheTransferAndHandsOverNothingMore)
{
    // 8 MiB is meant to be far more than one chunk, so that a cancel in the first chunk falls
    // part-way through the body.
    const QByteArray file(8 * 1024 * 1024, 'x');
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("huge.bin"), file));
    const auto token = std::make_shared<NasCancelToken>();
    int chunksAfterCancel = 0;
    const auto receiver = [&token, &chunksAfterCancel](const StreamChunk&) {
        if (token->isCancelled()) {
            ++chunksAfterCancel;
        }
        // Returns true after cancelling, so the stop can only come from the token; returning false
        // would end the stream as receiverFailed instead.
        token->cancel();
        return true;
    };

    const StreamResult result = download(QStringLiteral("/huge.bin"), 0, receiver, token);

    EXPECT_EQ(result.end, StreamEnd::cancelled) << result.toString().toStdString();
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.failure->kind, TransportFailureKind::cancel);
    // The chunk that was handed over before the cancel took effect still counts as received.
    EXPECT_GT(result.received, 0);
    EXPECT_LT(result.received, file.size());
    EXPECT_EQ(chunksAfterCancel, 0);
}

// No device file is needed, as the token is checked before a request goes out; the request count
// of 0 proves it.
TEST_F(FsDownloadTest, CancelledBeforehandSendsNothing)
{
    const auto token = std::make_shared<NasCancelToken>();
    token->cancel();
    Collected collected;

    const StreamResult result = download(QStringLiteral("/a.bin"), 0, collected.receiver(), token);

    EXPECT_EQ(result.end, StreamEnd::cancelled);
    EXPECT_EQ(collected.chunks, 0);
    EXPECT_EQ(device.requestCount(), 0U);
}

TEST_F(FsDownloadTest, BodyCutShortIsAFailureNotDone)
{
    const QByteArray file = fs_test::patternBytes(50000);
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("cut.bin"), file));
    device.misbehave(PathPattern::under("/orvanas/fs/download"), Misbehaviour::cutBodyAfter(1000));
    Collected collected;

    const StreamResult result = download(QStringLiteral("/cut.bin"), 0, collected.receiver());

    EXPECT_EQ(result.end, StreamEnd::transportFailed) << result.toString().toStdString();
    EXPECT_FALSE(result.ok());
    // At most 1000 and not exactly 1000, since part of what was sent may be lost when the
    // connection breaks.
    EXPECT_LE(result.received, 1000);
    EXPECT_TRUE(collected.bytes == file.left(result.received)); // what did arrive is the file's start
}

TEST_F(FsDownloadTest, ErrorStatusEndsTheStreamWithItsAnswerAndNoBytes)
{
    Collected collected;

    const StreamResult result = download(QStringLiteral("/missing.bin"), 0, collected.receiver());

    EXPECT_EQ(result.end, StreamEnd::httpError);
    EXPECT_EQ(result.httpStatus, 404);
    // The 404's JSON answer lands in errorBody and never reaches the receiver, so an error text
    // can't be mistaken for file content.
    EXPECT_EQ(result.errorBody["status"], false);
    EXPECT_EQ(collected.chunks, 0);
    EXPECT_EQ(result.received, 0);
}

TEST_F(FsDownloadTest, ReceiverThatCannotTakeAChunkStopsTheTransfer)
{
    // Large enough that more chunks would follow the first, which is what gives the call count of
    // 1 its meaning.
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("a.bin"), fs_test::patternBytes(4 * 1024 * 1024)));
    int calls = 0;
    const auto refusing = [&calls](const StreamChunk&) {
        ++calls;
        return false;
    };

    const StreamResult result = download(QStringLiteral("/a.bin"), 0, refusing);

    EXPECT_EQ(result.end, StreamEnd::receiverFailed);
    EXPECT_EQ(calls, 1);
}

TEST_F(FsDownloadTest, DocumentIsSavedWholeAndItsPathGiven)
{
    const QByteArray document = fs_test::patternBytes(70000);
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("doc.pdf"), document));
    const QString target = savePath(QStringLiteral("doc.pdf"));

    // Passes a full address built from apiUrl(); later tests pass just "/fs/download/doc.pdf", and
    // both forms must work.
    const auto saved = await(NasFS::downloadDocFile(std::make_shared<NasCancelToken>(), target,
        device.apiUrl() + QStringLiteral("/fs/download/doc.pdf")));

    ASSERT_TRUE(saved.ok()) << saved.error().toString().toStdString();
    EXPECT_EQ(saved.value(), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == document);
}

TEST_F(FsDownloadTest, FailedDocumentDownloadLeavesNoPartOfTheFile)
{
    const QByteArray document = fs_test::patternBytes(70000);
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("doc.pdf"), document));
    const QString url = device.apiUrl() + QStringLiteral("/fs/download/doc.pdf");
    const QString fresh = savePath(QStringLiteral("fresh.pdf"));
    const QString earlier = savePath(QStringLiteral("earlier.pdf"));
    {
        // The inner block closes the file, which flushes "earlier" to disk before the download
        // runs.
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }

    // times(2) covers exactly the next two downloads, so their order matters: the third call meets
    // a normal device and gets its 404.
    device.misbehave(PathPattern::under("/orvanas/fs/download"), Misbehaviour::cutBodyAfter(1000).times(2));
    const auto cut = await(NasFS::downloadDocFile(std::make_shared<NasCancelToken>(), fresh, url));
    const auto cutOverEarlier = await(NasFS::downloadDocFile(std::make_shared<NasCancelToken>(), earlier, url));
    const auto missing = await(NasFS::downloadDocFile(std::make_shared<NasCancelToken>(), fresh,
        device.apiUrl() + QStringLiteral("/fs/download/missing.pdf")));
    const auto cancelledToken = std::make_shared<NasCancelToken>();
    cancelledToken->cancel();
    const auto cancelled = await(NasFS::downloadDocFile(cancelledToken, fresh, url));

    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().end, StreamEnd::transportFailed);
    ASSERT_FALSE(cutOverEarlier.ok());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().end, StreamEnd::httpError);
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error().end, StreamEnd::cancelled);
    // One check for three failures, as the cut, the missing and the cancelled download all aimed
    // at this name.
    EXPECT_FALSE(QFile::exists(fresh));
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A failed download must not touch a file that was already there, so the new bytes can't be
    // written straight into the target.
    EXPECT_EQ(file.readAll(), QByteArray("earlier"));
}

TEST_F(FsDownloadTest, AddressOfThisComputerIsNotFetched)
{
    // The file exists and is readable, so the failure below comes from refusing the file address
    // and not from a missing source.
    const QString local = savePath(QStringLiteral("local-secret.txt"));
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    const QString target = savePath(QStringLiteral("copy.txt"));

    const auto saved = await(NasFS::downloadDocFile(std::make_shared<NasCancelToken>(), target,
        QUrl::fromLocalFile(local).toString()));

    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().end, StreamEnd::transportFailed);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(FsDownloadTest, DocumentReplacesALinkAtItsNameWithoutFollowingIt)
{
    ASSERT_TRUE(fs_test::writeDeviceFile(device, QStringLiteral("doc.pdf"), QByteArray("document")));
    const QString elsewhere = savePath(QStringLiteral("elsewhere.txt"));
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString target = savePath(QStringLiteral("linked.pdf"));
    // The link's name is the download target. Opening it for writing would follow the link and
    // overwrite "keep me" in the other file.
    ASSERT_TRUE(QFile::link(elsewhere, target));

    // A null token is accepted and simply means that the download can't be cancelled.
    const auto saved = await(NasFS::downloadDocFile(nullptr, target, QStringLiteral("/fs/download/doc.pdf")));

    ASSERT_TRUE(saved.ok()) << saved.error().toString().toStdString();
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("document"));
    QFile untouched(elsewhere);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray("keep me"));
    // Owner read and write only, and no partial file left beside it.
    EXPECT_EQ(QFileInfo(target).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QDir::Hidden is needed because names with a leading dot are otherwise left out, and the
    // count would be 0 whatever was there.
    EXPECT_EQ(QDir(temporary.path()).entryList(QStringList {QStringLiteral(".doc-*")}, QDir::Hidden | QDir::Files).size(), 0);
}

TEST_F(FsDownloadTest, DocumentRefusedInAnEnvelopeIsNoFile)
{
    // The route answers with a failure envelope where a document is expected; saving it would
    // leave JSON under a .pdf name.
    device.addRoute(HttpMethod::get, PathPattern::under("/orvanas/fs/download/refused.pdf"),
        [](const DeviceRequest&) { return DeviceEnvelope::failure("MSG_PERMISSION_ERROR"); });
    const QString target = savePath(QStringLiteral("refused.pdf"));

    const auto saved = await(NasFS::downloadDocFile(nullptr, target, QStringLiteral("/fs/download/refused.pdf")));

    ASSERT_FALSE(saved.ok());
    // Reported like an HTTP error, with the envelope in errorBody so that the caller can read its
    // msg.
    EXPECT_EQ(saved.error().end, StreamEnd::httpError);
    EXPECT_EQ(saved.error().errorBody["msg"], "MSG_PERMISSION_ERROR");
    EXPECT_FALSE(QFileInfo::exists(target));
}

struct SaveNameCase {
    const char* name;
    const char* path;   // below the test's folder unless `asGiven`
    // True for a relative or empty path, which savePath would turn into something below the test's
    // folder and so spoil the case.
    bool asGiven;
};

// Uses WithParamInterface, not TestWithParam, since FsDownloadTest already derives from the test
// base and a second one would clash.
class DocumentSaveNames : public FsDownloadTest, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(DocumentSaveNames, ThatAreNoPlainNameAreRefusedBeforeAnyRequest)
{
    const QString given = QString::fromUtf8(GetParam().path);
    const QString target = GetParam().asGiven ? given : savePath(given);
    const auto saved = await(NasFS::downloadDocFile(nullptr, target, QStringLiteral("/fs/download/doc.pdf")));
    ASSERT_FALSE(saved.ok());
    // The saving side is what refuses, hence receiverFailed and not transportFailed, and the
    // request count shows that it happens before the device is asked.
    EXPECT_EQ(saved.error().end, StreamEnd::receiverFailed);
    EXPECT_EQ(device.requestCount(), 0U);
}

// Four rows fail by form: not absolute, a last part of "..", no name after the slash, nothing at
// all. The last is well formed but too long for a file name, which would otherwise show up only
// when the file is created.
INSTANTIATE_TEST_SUITE_P(Table, DocumentSaveNames,
    ::testing::Values(SaveNameCase {"Relative", "relative/doc.pdf", true}, SaveNameCase {"DotDot", "sub/..", false},
        SaveNameCase {"EndsInSlash", "sub/", false}, SaveNameCase {"Empty", "", true},
        SaveNameCase {"LongerThanAName", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.pdf", false}),
    [](const ::testing::TestParamInfo<SaveNameCase>& param) { return std::string(param.param.name); });

} // namespace
