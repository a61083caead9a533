/*
 * Tests the upload manager without the service, on the raw stream to a fake device: the exact
 * bytes it writes, the confirmations it passes on, and the ways a session ends. A test makes a
 * manager, follows an upload into an outcome and pumps events until that is finished. A finished
 * upload means that its bytes have been handed over; the device's word comes separately as a
 * message, so tests that need it wait for both. Successive uploads share one connection until a
 * close, a failure, a refusal, a cancel or a change of host ends it. Device scripts are set before
 * the first upload connects.
 */
#include "tests/nas_sdk/download/upload_stream_test_support.h"

#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/transfer/task_exception.h"

#include <QRegularExpression>
#include <ostream>

namespace {

using namespace upload_test;

TEST_F(UploadStreamTest, HeadAndPartBytesAreExactAndTheDeviceExtendsItsFile)
{
    UploadManager& uploads = makeManager();
    const QString src = localFile(QStringLiteral("a.txt"), "0123456789");
    {
        // The inner scope closes the file, which flushes its three bytes to disk before the upload
        // begins.
        QFile partial(device.rootPath() + QStringLiteral("/a.txt"));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("012");
    }
    std::vector<SendProgressMessage> progress;
    auto outcome = follow(uploads.upload(UploadMessage {41, QStringLiteral("/a.txt"), 3, src},
        [&](const SendProgressMessage& report) { progress.push_back(report); }));
    ASSERT_TRUE(runUntil([&] { return outcome->finished && confirmed(41); }));
    EXPECT_FALSE(outcome->error);

    const auto connections = device.uploadStream().connections();
    ASSERT_EQ(connections.size(), 1u);
    // The uuid is the time of the manual clock, which stands still in this test, so the head can
    // be compared byte for byte.
    const QString expectedHead = QStringLiteral("POST /orvanas/fs/uploadMulti?uuid=%1&sid=%2&nas=%3 HTTP/1.1\r\n"
                                                "Host: 127.0.0.1:%4\r\n"
                                                "Content-Type: multipart/form-data; boundary=myboudaryrandom\r\n\r\n")
                                     .arg(clock.nowMs())
                                     .arg(device.options().sessionId, device.options().serial)
                                     .arg(device.uploadStream().port());
    EXPECT_EQ(QString::fromUtf8(connections[0].head), expectedHead);
    ASSERT_EQ(connections[0].parts.size(), 1u);
    // FileSize is the size of the whole file, 10, and not the 7 bytes that follow. The empty line
    // closes the head, and the body starts right behind it.
    EXPECT_EQ(connections[0].parts[0].head, QByteArray("--myboudaryrandom\r\n"
                                                       "Content-Disposition: form-data; name=\"file\"\r\n"
                                                       "FullPath: /a.txt\r\n"
                                                       "StartPos: 3\r\n"
                                                       "FileSize: 10\r\n"
                                                       "Uniq: 41\r\n\r\n"));
    EXPECT_EQ(connections[0].parts[0].bodyBytes, 7);
    EXPECT_EQ(deviceFile(QStringLiteral("/a.txt")), QByteArray("0123456789"));
    ASSERT_EQ(progress.size(), 2u);
    // The first report adds no bytes and just states the starting point, 3 of 10. The second adds
    // the 7 bytes sent: 3 + 7 = 10. Callbacks that wait for real progress therefore test
    // deltaBytes > 0.
    EXPECT_EQ(progress[0], (SendProgressMessage {41, 0, 3, 10}));
    EXPECT_EQ(progress[1], (SendProgressMessage {41, 7, 10, 10}));
}

TEST_F(UploadStreamTest, StartAtTheSizeSendsTheHeadAndNoBytes)
{
    UploadManager& uploads = makeManager();
    const QString src = localFile(QStringLiteral("b.txt"), "abcdef");
    // The manager takes the offset as given: 6 of 6 leaves an empty body, and the device still
    // gets a head to confirm. UploadResume::offset would have turned such an offset into 0.
    auto outcome = follow(uploads.upload(UploadMessage {7, QStringLiteral("/b.txt"), 6, src}, {}));
    ASSERT_TRUE(runUntil([&] { return outcome->finished && confirmed(7); }));
    EXPECT_FALSE(outcome->error);
    const auto parts = device.uploadStream().connections().at(0).parts;
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].startPos, 6);
    EXPECT_EQ(parts[0].fileSize, 6);
    EXPECT_EQ(parts[0].bodyBytes, 0);
    EXPECT_TRUE(parts[0].complete);
}

TEST_F(UploadStreamTest, ALivePhotoGoesAsTwoPartsWithOneUniq)
{
    const QString photo = localFile(QStringLiteral("IMG_1.HEIC"), "photo-bytes");
    const QString video = localFile(QStringLiteral("IMG_1.MOV"), "video-bytes-longer");
    const QDateTime created(QDate(2024, 5, 6), QTime(7, 8, 9));
    UploadManager& uploads = makeManager({}, [&](const QString& assetId) -> std::optional<PhotoAssetFiles> {
        // An unknown id gives no files; the last upload of this test uses that path and expects
        // sourceNotExists.
        if (assetId != QStringLiteral("asset-1")) {
            return std::nullopt;
        }
        return PhotoAssetFiles {photo, true, video, created};
    });
    auto outcome = follow(uploads.upload(UploadDCIMMessage {5, QStringLiteral("/Photos/IMG_1.HEIC"), 0, QStringLiteral("asset-1")}, {}));
    // The photo's 11 bytes and the clip's 18 make 29, so this waits until both parts are stored,
    // whatever has been confirmed by then.
    ASSERT_TRUE(runUntil([&] { return outcome->finished && device.uploadStream().storedBodyBytes() == 29; }));
    EXPECT_FALSE(outcome->error);
    const auto parts = device.uploadStream().connections().at(0).parts;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].fullPath, QStringLiteral("/Photos/IMG_1.HEIC"));
    // The clip's target is the photo's full path with ".livp.mov" added; its local name,
    // IMG_1.MOV, plays no part.
    EXPECT_EQ(parts[1].fullPath, QStringLiteral("/Photos/IMG_1.HEIC.livp.mov"));
    for (const ReceivedPart& part : parts) {
        EXPECT_EQ(part.uniq, 5);
        EXPECT_EQ(part.startPos, 0);
        EXPECT_EQ(part.createTime, QStringLiteral("2024-05-06 07:08:09"));
    }
    EXPECT_EQ(deviceFile(QStringLiteral("/Photos/IMG_1.HEIC.livp.mov")), QByteArray("video-bytes-longer"));
    // The device confirms each part; the photo counts as confirmed once, for its clip, so a
    // row never completes while its clip is still on its way.
    std::optional<std::vector<qint64>> closed;
    // The coroutine gets its objects as parameters and not as captures: the lambda is a temporary
    // that is gone after this statement, while the parameters stay in the coroutine's frame. The
    // references still point at locals of the test, so the wait below must see the close end
    // before they go out of scope.
    [](UploadManager& m, std::optional<std::vector<qint64>>& target) -> QCoro::Task<> {
        auto closing = m.close();
        target = co_await std::move(closing);
    }(uploads, closed);
    ASSERT_TRUE(runUntil([&] { return closed.has_value(); }));
    const std::vector<qint64> ids = confirmedIds();
    // Counted after the close has finished. A confirmation passed on for each part would give 2
    // here.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 1);

    auto missing = follow(uploads.upload(UploadDCIMMessage {6, QStringLiteral("/Photos/x"), 0, QStringLiteral("gone")}, {}));
    ASSERT_TRUE(runUntil([&] { return missing->finished; }));
    const auto error = errorAs<TaskException>(*missing);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error, TaskError::sourceNotExists);
}

TEST_F(UploadStreamTest, ConfirmationsArriveWhileTheSessionGoesOnAndCloseEndsIt)
{
    UploadManager& uploads = makeManager();
    auto first = follow(uploads.upload(UploadMessage {1, QStringLiteral("/one"), 0, localFile("one", "1111")}, {}));
    ASSERT_TRUE(runUntil([&] { return first->finished && confirmed(1); }));
    // With 3145728 bytes the second upload is still likely to await its confirmation when the
    // close begins, unlike the few bytes of the first.
    auto second = follow(uploads.upload(UploadMessage {2, QStringLiteral("/two"), 0, patternFile("two", 3 << 20)}, {}));
    ASSERT_TRUE(runUntil([&] { return second->finished; }));
    EXPECT_FALSE(first->error);
    EXPECT_FALSE(second->error);

    std::optional<std::vector<qint64>> closed;
    [](UploadManager& m, std::optional<std::vector<qint64>>& target) -> QCoro::Task<> {
        auto closing = m.close();
        target = co_await std::move(closing);
    }(uploads, closed);
    ASSERT_TRUE(runUntil([&] { return closed.has_value(); }));
    // The second id may arrive as a message or in the list that close() returns, depending on
    // timing, so either one counts.
    ASSERT_TRUE(runUntil([&] { return confirmed(2) || std::find(closed->begin(), closed->end(), 2) != closed->end(); }));
    // The manager may have let go of the socket or may still hold a destroyed one; the session is
    // over in both cases.
    EXPECT_TRUE(uploads.socket() == nullptr || uploads.socket()->isDestroyed());

    const auto connections = device.uploadStream().connections();
    // One connection with two parts shows that the second upload went out on the session of the
    // first.
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].parts.size(), 2u);
    EXPECT_TRUE(connections[0].endMarker);
    EXPECT_EQ(deviceFile("/two").size(), 3 << 20);

    // Nothing open: close answers at once.
    std::optional<std::vector<qint64>> again;
    [](UploadManager& m, std::optional<std::vector<qint64>>& target) -> QCoro::Task<> {
        auto closing = m.close();
        target = co_await std::move(closing);
    }(uploads, again);
    // There is no runUntil here on purpose: with nothing to wait for, the coroutine has run to its
    // end by the time the call returns.
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(again->empty());
}

TEST_F(UploadStreamTest, ADeviceThatClosesFailsTheUpload)
{
    UploadStreamScript script;
    script.cutAfterBodyBytes = 1000;
    device.uploadStream().setScript(script);
    UploadManager& uploads = makeManager();
    // Bigger than what loopback's socket buffers can take in while the device is slow to read:
    // the cut must come while bytes are still to go.
    auto outcome = follow(uploads.upload(UploadMessage {3, QStringLiteral("/cut"), 0, patternFile("cut", 64 << 20)}, {}));
    ASSERT_TRUE(runUntil([&] { return outcome->finished; }));
    const auto error = errorAs<NasSocketException>(*outcome);
    ASSERT_TRUE(error) << "the upload must fail";
    // How the closed connection is noticed depends on timing, on reading or on writing, so three
    // kinds are accepted.
    EXPECT_TRUE(error->kind == NasSocketException::Kind::done || error->kind == NasSocketException::Kind::error
        || error->kind == NasSocketException::Kind::closed)
        << error->toString().toStdString();
    EXPECT_FALSE(confirmed(3));
}

TEST_F(UploadStreamTest, SilenceEndsTheSessionWhileBytesStillGo)
{
    UploadStreamScript script;
    script.silent = true;
    // The device holds back even the status line, so nothing it sends can restart the count of
    // silence.
    script.statusLineFirst = false;
    device.uploadStream().setScript(script);
    UploadStreamSettings settings;
    settings.silenceLimit = std::chrono::seconds(5);
    UploadManager& uploads = makeManager(settings);
    bool advanced = false;
    auto outcome = follow(uploads.upload(UploadMessage {4, QStringLiteral("/quiet"), 0, patternFile("quiet", 4 << 20)},
        [&](const SendProgressMessage& report) {
            // Moves the clock once, at the first report that carries bytes. The 7 seconds exceed
            // the limit of 5 while part of the 4194304 bytes is still to go; the opening report,
            // with no bytes, would be too early.
            if (report.deltaBytes > 0 && !advanced) {
                advanced = true;
                clock.advance(std::chrono::seconds(7));
            }
        }));
    ASSERT_TRUE(runUntil([&] { return outcome->finished; }));
    const auto error = errorAs<NasSocketException>(*outcome);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, NasSocketException::Kind::responseTimeout);
    EXPECT_TRUE(uploads.socket()->isDestroyed());
    // The device notices the end of the connection later than the client does, so the test has to
    // wait before it looks.
    ASSERT_TRUE(runUntil([&] {
        const auto connections = device.uploadStream().connections();
        return !connections.empty() && connections[0].closed;
    }));
    // Fewer bytes than the file holds show that the sending really broke off.
    EXPECT_LT(device.uploadStream().storedBodyBytes(), 4 << 20);
}

TEST_F(UploadStreamTest, AHostChangeFailsTheUploadInFlightAndStopsReading)
{
    UploadManager& uploads = makeManager();
    int reports = 0;
    auto outcome = follow(uploads.upload(UploadMessage {8, QStringLiteral("/moving"), 0, patternFile("moving", 4 << 20)},
        [&](const SendProgressMessage& report) {
            // Changes the host from inside the first report with bytes, that is, in the middle of
            // the sending. The counter goes on, so the later expectation of 1 shows that no
            // further block was read and reported.
            if (report.deltaBytes > 0 && ++reports == 1) {
                uploads.onServerAddress(QUrl(QStringLiteral("http://127.0.0.2:9")));
            }
        }));
    ASSERT_TRUE(runUntil([&] { return outcome->finished; }));
    const auto error = errorAs<NasSocketException>(*outcome);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, NasSocketException::Kind::serverChanged);
    EXPECT_EQ(reports, 1);
    // After a change of host the manager keeps no socket at all, whereas after silence or a cancel
    // it still holds the destroyed one.
    EXPECT_EQ(uploads.socket(), nullptr);
}

TEST_F(UploadStreamTest, AnotherPortOfTheSameHostKeepsTheSession)
{
    UploadManager& uploads = makeManager();
    auto first = follow(uploads.upload(UploadMessage {1, QStringLiteral("/k"), 0, localFile("k", "k")}, {}));
    ASSERT_TRUE(runUntil([&] { return first->finished; }));
    // Holding the pointer keeps the old socket alive, so the comparison below is about the same
    // object and cannot meet a new socket at a reused address.
    const std::shared_ptr<NasSocket> before = uploads.socket();
    // Only the port differs from the address in use; the host decides whether a session may stay.
    uploads.onServerAddress(QUrl(QStringLiteral("http://127.0.0.1:9")));
    EXPECT_EQ(uploads.socket(), before);
    EXPECT_FALSE(before->isDestroyed());
}

TEST_F(UploadStreamTest, CancelFailsTheUploadAndEndsTheSession)
{
    UploadManager& uploads = makeManager();
    // The callback needs the task that it is handed to, so the task is put into an optional
    // declared first. A report made before emplace() has finished finds it empty and passes; a
    // later one cancels.
    std::optional<Cancelable<void>> running;
    running.emplace(uploads.upload(UploadMessage {9, QStringLiteral("/cancelled"), 0, patternFile("cancelled", 4 << 20)},
        [&](const SendProgressMessage& report) {
            if (report.deltaBytes > 0 && running) {
                running->cancel();
            }
        }));
    auto outcome = follow(*running);
    ASSERT_TRUE(runUntil([&] { return outcome->finished; }));
    EXPECT_TRUE(errorAs<CanceledError>(*outcome));
    EXPECT_TRUE(uploads.socket()->isDestroyed());

    // The next upload opens a new session.
    auto next = follow(uploads.upload(UploadMessage {10, QStringLiteral("/next"), 0, localFile("next", "n")}, {}));
    ASSERT_TRUE(runUntil([&] { return next->finished && confirmed(10); }));
    // The cancelled session is one connection and the upload after it another, so a destroyed
    // socket is not used again.
    EXPECT_EQ(device.uploadStream().connectionCount(), 2u);
}

TEST_F(UploadStreamTest, AHeaderValueWithALineBreakIsRefusedAndNothingIsSent)
{
    UploadManager& uploads = makeManager();
    const QString src = localFile("c.txt", "abc");
    // Written out as it stands, this path would end its own header line and add a second one,
    // "Uniq: 99", to the part's head.
    auto refused = follow(uploads.upload(UploadMessage {11, QStringLiteral("/c\r\nUniq: 99"), 0, src}, {}));
    ASSERT_TRUE(runUntil([&] { return refused->finished; }));
    EXPECT_TRUE(errorAs<UploadHeadRefused>(*refused));
    auto fine = follow(uploads.upload(UploadMessage {12, QStringLiteral("/c.txt"), 0, src}, {}));
    ASSERT_TRUE(runUntil([&] { return fine->finished && confirmed(12); }));
    const auto connections = device.uploadStream().connections();
    // The refusal happens before anything of the part is written, so the stream is still at a
    // clean boundary and the next upload can use it.
    ASSERT_EQ(connections.size(), 1u) << "the refusal keeps the session";
    ASSERT_EQ(connections[0].parts.size(), 1u);
    EXPECT_EQ(connections[0].parts[0].uniq, 12);
}

struct RefusalCase {
    const char* name;
    const char* code;
    bool diskMessage;
    bool nameMessage;
};

// The case's name where the test's name shows its parameter.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

class UploadStreamRefusalTest : public UploadStreamTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(UploadStreamRefusalTest, EndsTheSessionAndTellsTheService)
{
    UploadStreamScript script;
    script.refuse[21] = QString::fromLatin1(GetParam().code);
    device.uploadStream().setScript(script);
    UploadManager& uploads = makeManager();
    auto outcome = follow(uploads.upload(UploadMessage {21, QStringLiteral("/r"), 0, localFile("r", "refused")}, {}));
    // The few bytes are gone quickly, so the upload can finish before the device's refusal
    // arrives. The destroyed socket is the sign that the refusal has been handled and that the
    // messages can be examined.
    ASSERT_TRUE(runUntil([&] { return outcome->finished && uploads.socket()->isDestroyed(); }));
    bool disk = false;
    bool name = false;
    for (const UploadStreamMessage& message : messages) {
        disk = disk || std::holds_alternative<DiskWriteDisableMessage>(message);
        if (const auto* tooLong = std::get_if<FileNameTooLongMessage>(&message)) {
            name = true;
            // The message names the upload it concerns; the one about the disk is checked for its
            // presence alone.
            EXPECT_EQ(tooLong->uniq, 21);
        }
    }
    EXPECT_EQ(disk, GetParam().diskMessage);
    EXPECT_EQ(name, GetParam().nameMessage);
    EXPECT_FALSE(confirmed(21));
}

// The last row shows that a code without a message of its own still ends the session, and that
// neither of the two messages is sent for it.
INSTANTIATE_TEST_SUITE_P(Codes, UploadStreamRefusalTest,
    ::testing::Values(RefusalCase {"DiskWriteDisable", "MSG_DISK_WRITE_DISABLE", true, false},
        RefusalCase {"FileNameTooLong", "MSG_FILENAME_TOO_LONG", false, true},
        RefusalCase {"OtherCode", "MSG_SID_NAS_INVALID", false, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST_F(UploadStreamTest, AwkwardAnswersStillConfirmAndStrayIdsAreIgnored)
{
    UploadStreamScript script;
    script.splitLines = true;
    script.garbageBeforeAnswers = true;
    script.uniqAsText = true;
    // One keep-alive for every 65536 bytes makes up to 16 during the first file of 1048576 bytes,
    // so they mix with the real answers.
    script.keepAliveEveryBytes = 64 * 1024;
    // No upload here has this id, so passing it on would confirm something that was not sent.
    script.strayConfirmation = 999;
    device.uploadStream().setScript(script);
    UploadManager& uploads = makeManager();
    auto first = follow(uploads.upload(UploadMessage {31, QStringLiteral("/s1"), 0, patternFile("s1", 1 << 20)}, {}));
    ASSERT_TRUE(runUntil([&] { return first->finished; }));
    auto second = follow(uploads.upload(UploadMessage {32, QStringLiteral("/s2"), 0, localFile("s2", "two")}, {}));
    ASSERT_TRUE(runUntil([&] { return second->finished && confirmed(31) && confirmed(32); }));
    EXPECT_FALSE(confirmed(999));
}

TEST_F(UploadStreamTest, NobodySignedInFailsTheConnection)
{
    // The user is signed out before the manager is made, so the first attempt to connect already
    // finds nobody.
    ASSERT_TRUE(network_test::await(database().userDao().logout()).ok());
    UploadManager& uploads = makeManager();
    auto outcome = follow(uploads.upload(UploadMessage {1, QStringLiteral("/x"), 0, localFile("x", "x")}, {}));
    ASSERT_TRUE(runUntil([&] { return outcome->finished; }));
    const auto error = errorAs<NasSocketException>(*outcome);
    ASSERT_TRUE(error);
    // The text is compared word for word, so a change to the message has to be made here too.
    EXPECT_EQ(error->detail, QStringLiteral("未登录，不执行socket连接"));
    EXPECT_EQ(device.uploadStream().connectionCount(), 0u);
}

TEST_F(UploadStreamTest, TlsIsAcceptedOnlyWithTheTestAuthority)
{
    FakeDeviceOptions options;
    options.tls = true;
    options.authority = authority;
    FakeDevice secure(options);
    ASSERT_TRUE(secure.start());
    ASSERT_TRUE(secure.uploadStreamUrl().startsWith(QStringLiteral("https://")));

    // The third argument points the manager at the TLS device in place of the fixture's own.
    UploadManager& uploads = makeManager({}, {}, &secure);
    auto trusted = follow(uploads.upload(UploadMessage {1, QStringLiteral("/tls"), 0, localFile("tls", "secret")}, {}));
    ASSERT_TRUE(runUntil([&] { return trusted->finished && confirmed(1); }));
    EXPECT_FALSE(trusted->error);

    trustTestAuthority(false);
    // The first manager may still hold a session that was opened while the authority was trusted.
    // Dropping it forces the second upload to make a new handshake.
    manager.reset();
    UploadManager& untrusting = makeManager({}, {}, &secure);
    auto refused = follow(untrusting.upload(UploadMessage {2, QStringLiteral("/tls2"), 0, localFile("tls2", "secret")}, {}));
    ASSERT_TRUE(runUntil([&] { return refused->finished; }));
    // The two failures are told apart by type, so that a caller can treat a failed handshake
    // differently from a connection that broke off.
    EXPECT_FALSE(errorAs<NasSocketException>(*refused)) << "a failed handshake is no session that ended";
    const auto error = errorAs<UploadTlsFailure>(*refused);
    ASSERT_TRUE(error);
    // Just the beginning is compared, because the reason that follows can differ between TLS
    // libraries.
    EXPECT_TRUE(QString::fromUtf8(error->what()).startsWith(QStringLiteral("TLS handshake failed: ")));
    EXPECT_FALSE(confirmed(2));
}

} // namespace
