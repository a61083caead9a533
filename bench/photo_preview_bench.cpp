// The photo preview's pictures, side by side, min / median / max over a few rounds:
//
// 1. A 6000 x 4000 DNG (the tests' DNG writer, with a 1620 x 1080 embedded JPEG): the embedded
//    preview, the half-size decode (as a JPEG, what the preview shows) and LibRaw's full decode
//    to pixels; time and the peak memory each adds to the process.
// 2. A 48 MP JPEG (8000 x 6000): decoded fitted in the view (1250 x 720) against decoded whole.
// 3. A step (next) in a preview over 100,000 entries, and over 100, against building one entry's
//    view alone.
// 4. The RAW view over the DNG served by the fake device (in this process, on 127.0.0.1): the UI
//    thread's longest stall from its showing to the decoded picture shown, against the longest
//    gap of the same 1 ms timer over an idle second.
//
//   bench_photo_preview_bench [rounds]
#include "app/image_loader/preview_pictures.h"
#include "app/pages/preview/preview_entry_view.h"
#include "app/pages/preview/preview_page.h"
#include "app/pages/preview/raw_image_widget.h"
#include "bench/support/event_wait.h"
#include "bench/support/loopback_settings.h"
#include "bench/support/quiet_console.h"
#include "bench/support/ratio_spread.h"
#include "bench/support/run_home.h"
#include "nas_picture/raw/raw_decode.h"
#include "nas_picture/raw/raw_image_processor.h"
#include "nas_sdk/log/log_impl.h"
#include "nas_sdk/network/network_connectivity.h"
#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/network/session_source.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/fake_device/fake_device.h"
#include "tests/support/raw_samples.h"

#include <libraw/libraw.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr QSize rawSize {6000, 4000};
constexpr QSize embeddedSize {1620, 1080};
constexpr QSize bigJpegSize {8000, 6000};
constexpr QSize viewSize {1250, 720};
// The long lists repeat these files, so 100,000 entries need only 100 pictures on disk.
constexpr int servedPictures = 100;

// A kB figure of /proc/self/status ("VmRSS", "VmHWM").
double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Callers pass the key with its colon. Dropping the key and the one separator after it,
        // then the padding, leaves the number: "VmRSS:" with 204800 kB gives 200.
        if (line.startsWith(key)) {
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').front().toDouble() / 1024.0;
        }
    }
    return 0;
}

// How far the resident set rose above its level at the start of `work`, in MB: the kernel's
// peak is reset first (clear_refs 5) and the heap trimmed so that freed pages are not reused.
struct Measured {
    std::vector<double> ms;
    std::vector<double> peakMb;
};

// Runs the work once and appends one time and one memory figure. Trimming, resetting the peak and
// reading the starting level happen before the clock starts, so none of it is timed.
void measure(Measured& into, const std::function<void()>& work)
{
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) {
        reset.write("5");
        // QFile buffers the write; closing it here makes the reset reach the kernel before the
        // work begins.
        reset.close();
    }
    const double before = statusMb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    work();
    // The time is stored before the status file is read again, which keeps that parsing out of it.
    into.ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    // A start at 180 MB with a peak of 420 MB records 240. The bound at zero covers a peak that
    // reads below the starting level.
    into.peakMb.push_back(std::max(0.0, statusMb("VmHWM:") - before));
}

// LibRaw's full decode (AHD, full size) to 8-bit RGB pixels; their width x height.
QSize fullDecode(const QString& path)
{
    // The handle belongs to this function and is closed whether or not the decode succeeds.
    libraw_data_t* handle = libraw_init(0);
    if (handle == nullptr) {
        return {};
    }
    QSize size;
    // The same memory bound RawDecode uses, so both decodes of a file work under one limit.
    handle->params.max_raw_memory_mb = RawDecode::maxRawMemoryMb;
    // Each stage needs the one before it, and the first failure skips the rest. The size then
    // stays empty and shows up in the printed picture sizes.
    if (libraw_open_file(handle, path.toUtf8().constData()) == LIBRAW_SUCCESS && libraw_unpack(handle) == LIBRAW_SUCCESS
        && libraw_dcraw_process(handle) == LIBRAW_SUCCESS) {
        int code = 0;
        libraw_processed_image_t* image = libraw_dcraw_make_mem_image(handle, &code);
        if (image != nullptr) {
            size = QSize(image->width, image->height);
            // The pixel image is an allocation separate from the handle and has to be released on
            // its own.
            libraw_dcraw_clear_mem(image);
        }
    }
    libraw_close(handle);
    return size;
}

// Draws a diagonal gradient crossed by white lines and encodes it in memory, so the test pictures
// need no sample files.
QByteArray gradientJpeg(QSize size, int quality)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, QColor(40, 90, 160));
    fill.setColorAt(1, QColor(230, 180, 90));
    painter.fillRect(image.rect(), fill);
    painter.setPen(QPen(Qt::white, 9));
    // Each line runs from the top edge to the mirrored place at the bottom: in a picture 8000
    // wide, the one starting at x = 97 ends at 7903.
    for (int x = 0; x < size.width(); x += 97) {
        painter.drawLine(x, 0, size.width() - x, size.height());
    }
    // The painter must let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// Decoded whole: Qt's reader refuses a picture past its allocation limit (128 MB, and the 48 MP
// picture needs 192 MB), so the limit is lifted for this decode alone.
QImage wholeJpeg(const QByteArray& bytes)
{
    // The limit is a process-wide setting of Qt, not one of this decode, so the old value is kept
    // and put back. Zero means no limit.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    QImage image = QImage::fromData(bytes, "JPEG");
    QImageReader::setAllocationLimit(limit);
    return image;
}

// Creates the parent folders as needed. A folder that could not be made shows up as a failed open,
// and a short write also returns false.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool waitFor(const std::function<bool()>& condition, int milliseconds = 60'000)
{
    return bench::waitForEvents(condition, milliseconds);
}

// The longest gap between the ticks of a 1 ms timer of the UI thread while `until` is false.
double longestStallMs(const std::function<bool()>& until, int milliseconds = 60'000)
{
    // The timer fires on this thread, so whatever blocks the event loop delays its next tick and
    // shows as a gap. Ticks at 1, 2, 40 and 41 ms give 38.
    QElapsedTimer since;
    since.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = since.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start(1);
    waitFor(until, milliseconds);
    // Counts the stretch after the last tick too; otherwise a block that ends just as the
    // condition comes true would be missed.
    longest = std::max(longest, since.nsecsElapsed() - last);
    return static_cast<double>(longest) / 1e6;
}

// The record is written as JSON and parsed by the item itself. Its file size is a fixed figure,
// not measured from the picture on disk.
std::shared_ptr<SdkFileItem> pictureEntry(const QString& path)
{
    const nlohmann::ordered_json json = {{"absolute_path", path.toStdString()},
        {"file_name", QFileInfo(path).fileName().toStdString()}, {"file_type", "PIC"}, {"file_size", 200'000},
        {"is_file", true}, {"uname", "U1000"}};
    return std::make_shared<SdkFileItem>(SdkFileItem(json));
}

QList<PlayerEntry> previewList(int count)
{
    QList<PlayerEntry> entries;
    entries.reserve(count);
    for (int index = 0; index < count; ++index) {
        // The remainder picks the file: entry 250 refers to p050.jpg. Each entry is still an
        // object of its own, so the list has its full length in memory.
        entries.append(pictureEntry(QStringLiteral("/pics/p%1.jpg").arg(index % servedPictures, 3, 10, QLatin1Char('0'))));
    }
    return entries;
}

// Lets the loads of the step before end (untimed), so that each step is timed on its own.
void settle()
{
    // Runs the event loop for a fixed 30 ms; it does not ask whether loads are still under way.
    QElapsedTimer timer;
    timer.start();
    waitFor([&timer] { return timer.elapsed() >= 30; });
}

// Steps through a preview over `count` entries: each next() to the new entry's view painted.
std::vector<double> steps(int count, int rounds, const PreviewPage::Services& services, QWidget& window)
{
    std::vector<double> times;
    // Building the list and the page, and showing the first entry, happen before any clock starts;
    // only the steps are timed.
    auto page = std::make_unique<PreviewPage>(previewList(count), 0, true, services, &window);
    page->resize(window.size());
    page->show();
    QCoreApplication::processEvents();
    // Twenty steps a round, but from entry 0 a list has only count - 1 steps ahead: with 10
    // rounds, 100 entries give 99 steps and not 200.
    for (int step = 0; step < std::min(rounds * 20, count - 1); ++step) {
        QElapsedTimer timer;
        timer.start();
        page->next();
        QCoreApplication::processEvents();
        // repaint() draws at once instead of queuing a paint, so the painting falls inside the
        // measured time.
        page->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        settle();
    }
    // The page goes while the window it is a child of still exists, and the events left behind are
    // handled before the next list is measured.
    page.reset();
    QCoreApplication::processEvents();
    return times;
}

// Compares medians, not single rounds. An anchor of zero prints 0 in place of a division by zero.
void printRatio(const char* what, const std::vector<double>& ours, const std::vector<double>& anchor)
{
    const double other = bench::spreadOf(anchor).median;
    std::printf("  %-58s %7.3f x\n", what, other > 0 ? bench::spreadOf(ours).median / other : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the application object, which picks the platform when built; a platform
    // already chosen in the environment stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QTemporaryDir home;
    if (!bench::useRunHome(home)) {
        std::fprintf(stderr, "cannot make the run's home folder\n");
        return 1;
    }
    QApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir work;
    const QString served = work.filePath(QStringLiteral("served"));
    const QString dngPath = served + QStringLiteral("/raw/big.dng");
    RawSamples::DngOptions dngOptions;
    dngOptions.size = rawSize;
    dngOptions.previewSize = embeddedSize;
    const QByteArray bigJpeg = gradientJpeg(bigJpegSize, 90);
    // The folder is checked before anything is written into it, and the loop below stops at the
    // first file that fails, so one flag covers them all.
    bool made = work.isValid() && writeFile(dngPath, RawSamples::dng(dngOptions));
    for (int index = 0; made && index < servedPictures; ++index) {
        made = writeFile(served + QStringLiteral("/pics/p%1.jpg").arg(index, 3, 10, QLatin1Char('0')),
            gradientJpeg(QSize(1600, 1200), 85));
    }
    if (!made) {
        std::fprintf(stderr, "cannot write the pictures\n");
        return 1;
    }

    // 1. The DNG's three decodes.
    Measured embedded, half, full;
    RawDecode::Result preview, halfDecoded;
    QSize fullPixels;
    // The three decodes take turns within a round, so a slow spell of the machine touches them
    // alike instead of falling on one. The results kept here are overwritten each time, and the
    // last ones supply the printed sizes.
    for (int round = 0; round < rounds; ++round) {
        measure(embedded, [&] { preview = RawDecode::embeddedPreview(dngPath); });
        measure(half, [&] { halfDecoded = RawDecode::halfSize(dngPath); });
        measure(full, [&] { fullPixels = fullDecode(dngPath); });
    }

    // 2. The 48 MP JPEG.
    Measured atView, whole;
    QSize viewPixels, wholePixels;
    for (int round = 0; round < rounds; ++round) {
        // Only the size leaves the lambda. The decoded picture is freed before the memory is read,
        // which is why measure() relies on the kernel's peak and not on the level afterwards.
        measure(atView, [&] { viewPixels = PreviewPictures::decodeBytes(bigJpeg, viewSize).image.size(); });
        measure(whole, [&] { wholePixels = wholeJpeg(bigJpeg).size(); });
    }

    // 3 and 4 against the fake device.
    LogImpl::setRootForTesting(work.filePath(QStringLiteral("logs")));
    FakeDeviceOptions options;
    options.rootPath = served;
    FakeDevice device(options);
    if (!device.start()) {
        std::fprintf(stderr, "the fake device did not start\n");
        return 1;
    }
    WorkerContext ui(QStringLiteral("bench"), true);
    SdkUserInfo user;
    user.sessionId = device.options().sessionId;
    user.nasSN = device.options().serial;
    user.uname = device.options().uname;
    // The session, the server address and the connectivity are installed before any page or view
    // is built, so their requests go to the fake device.
    SessionSource::install(std::make_shared<FixedSessionSource>(user));
    ServerManagerClient::install(std::make_shared<FixedServerManagerClient>(QUrl(device.baseUrl())));
    NetworkConnectivitySource::install(std::make_shared<FixedNetworkConnectivity>(NetworkConnectivity::wifi));
    const QString serial = device.options().serial;
    // The path already begins with a slash, so the owner goes straight in front of it: U1000 and
    // /raw/big.dng end in U1000/raw/big.dng. The device is captured by reference and must outlive
    // each view that uses this.
    const auto originOf = [&device](const QString& path, const QString& owner) {
        QUrl url(device.baseUrl());
        url.setPath(QStringLiteral("/orvanas/fs/file/") + owner + path);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("quality"), QStringLiteral("Origin"));
        query.addQueryItem(QStringLiteral("sid"), device.options().sessionId);
        query.addQueryItem(QStringLiteral("nas"), device.options().serial);
        url.setQuery(query);
        return url.toString(QUrl::FullyEncoded);
    };
    // Each call makes a new object with its own disk root. The steps and the single views share
    // one; the RAW rounds pass a new folder name each time, so nothing stored earlier can serve
    // them.
    const auto picturesIn = [&work, serial](const QString& folder) {
        PreviewPictures::Services services;
        services.diskRoot = work.filePath(folder);
        services.account = [serial] { return ImageAccount {serial, QStringLiteral("U1000")}; };
        return std::make_shared<PreviewPictures>(services);
    };

    QWidget window;
    window.resize(viewSize);
    window.show();
    std::vector<double> bigSteps, smallSteps, oneView, rawStalls, idleStalls, rawReady;
    // Stays true only if every RAW round ends with its picture shown; one failure decides the exit
    // code.
    bool rawShown = true;
    {
        const bench::QuietConsole quiet;
        PreviewPage::Services services = PreviewPage::defaultServices(nullptr, nullptr);
        services.view.pictures = picturesIn(QStringLiteral("pictures"));
        services.view.originAddress = originOf;
        services.view.session = [&device] {
            return StreamSession {device.baseUrl(), QStringLiteral("U1000"), device.options().sessionId, device.options().serial};
        };
        services.signedInUser = [] { return QStringLiteral("U1000"); };
        // Stands in for the history request and reports success at once, so no step pays for a
        // call to the device.
        services.addPicToHistory = [](QList<SdkRecentHistoryPicture>) -> QCoro::Task<SdkDummyResponse> {
            SdkDummyResponse done;
            done.status = true;
            co_return done;
        };
        bigSteps = steps(100'000, rounds, services, window);
        smallSteps = steps(100, rounds, services, window);
        const QList<PlayerEntry> entries = previewList(servedPictures);
        for (int round = 0; round < rounds * 20; ++round) {
            settle();
            QElapsedTimer timer;
            timer.start();
            // Seven shares no factor with 100, so the views visit the files in a scattered order
            // without repeating one within 100 rounds: round 15 takes entry 5. Each view is
            // destroyed after its time is stored.
            auto view = std::make_unique<PreviewEntryView>(entries.at((round * 7) % servedPictures), services.view,
                [](bool) {}, false, &window);
            view->resize(viewSize);
            view->show();
            QCoreApplication::processEvents();
            view->repaint();
            oneView.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }

        // The RAW view, with fresh caches each round so that it downloads and decodes.
        for (int round = 0; round < rounds; ++round) {
            RawImageProcessor::Services rawServices;
            // A root per round, raw0, raw1 and so on, keeps the processor from finding an earlier
            // round's work.
            rawServices.root = work.filePath(QStringLiteral("raw%1").arg(round));
            auto processor = std::make_shared<RawImageProcessor>(rawServices);
            QElapsedTimer timer;
            // This clock includes building the widget, while the stall probe starts only after
            // show(); the two figures therefore begin at different moments.
            timer.start();
            auto view = std::make_unique<RawImageWidget>(processor, picturesIn(QStringLiteral("rawpictures%1").arg(round)),
                originOf(QStringLiteral("/raw/big.dng"), QStringLiteral("U1000")),
                ImageSource {QStringLiteral("U1000"), QStringLiteral("/raw/big.dng"), ImageQuality::high, {}}, &window);
            view->resize(viewSize);
            view->show();
            RawImageWidget* shown = view.get();
            // A failure ends the wait as well, so a broken round does not sit out the full minute.
            // The check of isReady() below tells the two outcomes apart and also catches a
            // timeout.
            rawStalls.push_back(longestStallMs([shown] { return shown->isReady() || shown->hasFailed(); }));
            rawReady.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            rawShown = rawShown && view->isReady();
            // The view is gone and its leftover events are handled before the idle second, so the
            // baseline holds only the timer's own unevenness. A stall of 12 ms beside an idle gap
            // of 2 ms points to the view.
            view.reset();
            QCoreApplication::processEvents();
            QElapsedTimer idle;
            idle.start();
            idleStalls.push_back(longestStallMs([&idle] { return idle.elapsed() >= 1000; }));
        }
    }

    std::printf("photo preview, offscreen, %d rounds:%*s %7s / %7s / %7s\n", rounds, 27, "", "min", "median", "max");
    std::printf(" a %dx%d DNG (%.0f MB), embedded preview %dx%d\n", rawSize.width(), rawSize.height(),
        static_cast<double>(QFileInfo(dngPath).size()) / 1e6, embeddedSize.width(), embeddedSize.height());
    bench::printSpread("embedded preview (RawDecode::embeddedPreview)", embedded.ms, "ms");
    bench::printSpread("half-size decode to JPEG (RawDecode::halfSize)", half.ms, "ms");
    bench::printSpread("full decode to pixels (LibRaw, AHD)", full.ms, "ms");
    bench::printSpread("  peak memory added, embedded preview", embedded.peakMb, "MB");
    bench::printSpread("  peak memory added, half-size", half.peakMb, "MB");
    bench::printSpread("  peak memory added, full decode", full.peakMb, "MB");
    printRatio("half-size against full decode, time (medians)", half.ms, full.ms);
    printRatio("embedded against half-size, time (medians)", embedded.ms, half.ms);
    std::printf("  (pictures: embedded %dx%d, half-size %dx%d, full %dx%d)\n", preview.size.width(), preview.size.height(),
        halfDecoded.size.width(), halfDecoded.size.height(), fullPixels.width(), fullPixels.height());
    std::printf(" a %dx%d JPEG (%.1f MB)\n", bigJpegSize.width(), bigJpegSize.height(), static_cast<double>(bigJpeg.size()) / 1e6);
    bench::printSpread("decoded fitted in the view (PreviewPictures)", atView.ms, "ms");
    bench::printSpread("decoded whole (QImage::fromData, no allocation limit)", whole.ms, "ms");
    bench::printSpread("  peak memory added, fitted in the view", atView.peakMb, "MB");
    bench::printSpread("  peak memory added, whole", whole.peakMb, "MB");
    printRatio("fitted against whole, time (medians)", atView.ms, whole.ms);
    std::printf("  (pictures: fitted %dx%d, whole %dx%d)\n", viewPixels.width(), viewPixels.height(), wholePixels.width(),
        wholePixels.height());
    std::printf(" the preview's step to the next entry, to its view painted\n");
    bench::printSpread("a step over 100,000 entries", bigSteps, "ms");
    bench::printSpread("a step over 100 entries", smallSteps, "ms");
    bench::printSpread("one entry's view built alone, to painted", oneView, "ms");
    printRatio("a step over 100,000 against one view (medians)", bigSteps, oneView);
    std::printf(" the RAW view over the DNG from the fake device, downloaded and decoded each round\n");
    bench::printSpread("UI thread's longest stall, showing to decoded shown", rawStalls, "ms");
    bench::printSpread("the same 1 ms timer's longest gap, idle for 1 s", idleStalls, "ms");
    bench::printSpread("  showing to decoded picture shown", rawReady, "ms");
    // The figures are printed even then, but the exit code tells a calling script that the RAW
    // part is incomplete.
    if (!rawShown) {
        std::printf("  the RAW view did not show its decoded picture; figures above are partial\n");
        return 1;
    }
    return 0;
}
