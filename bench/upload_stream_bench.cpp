// The upload stream's throughput and the client's memory: a generated file (1 GiB by default)
// goes through UploadManager to the fake device program on 127.0.0.1, and the same bytes go to
// the same device as a multipart POST by curl. Prints both throughputs, their ratio and the
// client's peak resident memory (the device runs in a process of its own).
//
//   bench_upload_stream_bench [mebibytes]
#include "bench/support/fake_device_process.h"
#include "nas_sdk/download/service/upload_manager.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

#ifndef NAS_FAKE_DEVICE_PROGRAM
#define NAS_FAKE_DEVICE_PROGRAM ""
#endif

using Device = bench::FakeDeviceProcess;

// The macro has to expand to a quoted literal, because QStringLiteral builds its string at compile
// time and takes no variable.
bool startDevice(Device& device, const QString& folder)
{
    return device.start(QStringLiteral(NAS_FAKE_DEVICE_PROGRAM), folder);
}

// Writes size bytes by repeating one 1 MiB block, so memory use doesn't grow with the file. The
// counter drops by a whole block each time: 2.5 MiB takes writes of 1, 1 and 0.5 MiB, then left is
// negative and the loop ends. A size of zero writes nothing and succeeds.
bool writePattern(QFile& file, qint64 size)
{
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i) {
        // The cast keeps the low eight bits, so the bytes run 17, 148, 23 and so on; as 131 is
        // odd, 256 bytes in a row hold each value once.
        block[i] = static_cast<char>(i * 131 + 17);
    }
    for (qint64 left = size; left > 0; left -= block.size()) {
        const qint64 n = std::min<qint64>(left, block.size());
        if (file.write(block.constData(), n) != n) {
            return false;
        }
    }
    return true;
}

// Reads the kernel's high-water mark for this process, which never falls while it runs. Returns -1
// when the status file can't be opened or has no such line.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // A line such as "VmHWM:   20480 kB" loses its six-character label and the blanks, and
            // the part before the next space gives 20480.
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// For example, 1 GiB in 2000 ms gives 512. A time of zero gives 0.0 instead of a division by zero.
double mibPerSecond(qint64 bytes, qint64 ms)
{
    return ms > 0 ? static_cast<double>(bytes) / (1024.0 * 1024.0) / (static_cast<double>(ms) / 1000.0) : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mebibytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    const qint64 size = mebibytes << 20;
    if (QString::fromUtf8(NAS_FAKE_DEVICE_PROGRAM).isEmpty()) {
        std::printf("upload_stream_bench: built without the fake device program (tests off)\n");
        return 0;
    }
    QTemporaryDir work;
    QTemporaryDir served;
    Device device;
    if (!work.isValid() || !served.isValid() || !startDevice(device, served.path())) {
        std::fprintf(stderr, "upload_stream_bench: cannot start the fake device\n");
        return 1;
    }
    const QString source = work.filePath(QStringLiteral("upload.bin"));
    {
        // The inner scope closes the file, which flushes its buffered bytes before the upload
        // reads the same path.
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || !writePattern(file, size)) {
            std::fprintf(stderr, "upload_stream_bench: cannot write %s\n", qPrintable(source));
            return 1;
        }
    }
    // Taken once the source file is written, so the cost of generating it is already in the
    // baseline.
    const long baselineKiB = peakResidentKiB();

    // The client: one upload, timed until the device has confirmed it.
    WorkerContext context(QStringLiteral("bench"), true);
    SdkUserInfo user;
    // The curl URL below carries the same session id and serial, so both transfers use one
    // session.
    user.sessionId = device.sessionId;
    user.nasSN = device.serial;
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    bool confirmed = false;
    // Only a completion message that names at least one id counts, and once set the flag stays
    // set.
    UploadManager manager([&](const UploadStreamMessage& message) {
        if (const auto* done = std::get_if<CompleteSubTasksMessage>(&message)) {
            confirmed = confirmed || !done->ids.empty();
        }
    });
    manager.onServerAddress(QUrl(device.uploadUrl));
    QElapsedTimer timer;
    timer.start();
    bool failed = false;
    bool finished = false;
    // The coroutine may outlive this temporary lambda, so its state comes in as parameters, which
    // live in the coroutine frame; captures would dangle. The two references point at locals of
    // main that last beyond the wait loop. An exception ends here as a flag, set before finished.
    [](Cancelable<void> upload, bool& failedFlag, bool& finishedFlag) -> QCoro::Task<> {
        try {
            co_await upload;
        } catch (...) {
            failedFlag = true;
        }
        finishedFlag = true;
    }(manager.upload(UploadMessage {1, QStringLiteral("/client.bin"), 0, source}, {}), failed, finished);
    // The coroutine's end and the device's confirmation are separate events, so the loop needs
    // both. After a failure no confirmation is awaited.
    while (!(finished && (confirmed || failed))) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    const qint64 clientMs = timer.elapsed();
    // Read before the curl body is built, so that copying doesn't raise the client's figure.
    const long clientPeakKiB = peakResidentKiB();
    if (failed) {
        std::fprintf(stderr, "upload_stream_bench: the upload failed\n");
        return 1;
    }

    // curl: the same bytes as one multipart POST body, framed as the device reads it.
    const QString body = work.filePath(QStringLiteral("body.bin"));
    {
        QFile out(body);
        QFile in(source);
        if (!out.open(QIODevice::WriteOnly) || !in.open(QIODevice::ReadOnly)) {
            return 1;
        }
        // The boundary text must stay the same here, in the closing line and in curl's
        // Content-Type header.
        out.write("--myboudaryrandom\r\nContent-Disposition: form-data; name=\"file\"\r\nFullPath: /curl.bin\r\nStartPos: 0\r\n"
                  "FileSize: " + QByteArray::number(size) + "\r\nUniq: 2\r\n\r\n");
        while (!in.atEnd()) {
            out.write(in.read(1 << 20));
        }
        out.write("--myboudaryrandom--\r\n");
    }
    const QString url = device.uploadUrl + QStringLiteral("/orvanas/fs/uploadMulti?uuid=1&sid=") + device.sessionId
        + QStringLiteral("&nas=") + device.serial;
    QProcess curl;
    timer.restart();
    // The time includes starting the curl process. The empty Expect header stops curl from waiting
    // for a 100 Continue, -T sends the body from the file, and -X turns the PUT that -T implies
    // into a POST.
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
        QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("-H"),
        QStringLiteral("Content-Type: multipart/form-data; boundary=myboudaryrandom"), QStringLiteral("-H"),
        QStringLiteral("Expect:"), QStringLiteral("-T"), body, url});
    // -1 lifts QProcess's default limit of 30 seconds, which a large body could exceed.
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
        std::fprintf(stderr, "upload_stream_bench: curl failed: %s\n", curl.readAllStandardError().constData());
        return 1;
    }
    const qint64 curlMs = timer.elapsed();

    device.process.terminate();
    device.process.waitForFinished();
    // Both rates divide the file's own size; the few framing bytes curl also sends are left out.
    const double client = mibPerSecond(size, clientMs);
    const double viaCurl = mibPerSecond(size, curlMs);
    std::printf("upload stream, %lld MiB to the fake device on 127.0.0.1\n", static_cast<long long>(mebibytes));
    std::printf("  UploadManager: %8.1f MiB/s (%lld ms, until confirmed)\n", client, static_cast<long long>(clientMs));
    std::printf("  curl POST:     %8.1f MiB/s (%lld ms)\n", viaCurl, static_cast<long long>(curlMs));
    std::printf("  ratio:         %8.3f of curl\n", viaCurl > 0 ? client / viaCurl : 0.0);
    std::printf("  client peak resident memory: %ld MiB (%ld MiB before the upload)\n", clientPeakKiB / 1024, baselineKiB / 1024);
    return 0;
}
