// The photo library's scan of a pictures folder, against a bare walk of the same tree: the
// cost of classifying, pairing live photos and reading EXIF times, per file, on a first scan
// and on a later one that keeps the creation times it read.
//
//   bench_photo_library_scan_bench [files] [repetitions]
//
// The tree holds `files` files (20,000 by default) in 200 folders: JPEG pictures with an EXIF
// block, PNG pictures, and a video beside every third JPEG (a live photo). Times are the best
// and the median of the repetitions, after one warm-up run (the tree then sits in the page cache).
#include "nas_sdk/photo_library/folder_photo_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A JPEG head with DateTimeOriginal, little-endian TIFF.
QByteArray jpegWithExif()
{
    QByteArray tiff("II\x2A\x00\x08\x00\x00\x00", 8);
    const auto u16 = [&tiff](int v) { tiff.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF)); };
    const auto u32 = [&u16](int v) { u16(v & 0xFFFF); u16((v >> 16) & 0xFFFF); };
    u16(1); u16(0x8769); u16(4); u32(1); u32(26); u32(0);
    u16(1); u16(0x9003); u16(2); u32(20); u32(44); u32(0);
    tiff += QByteArray("2024:03:01 10:12:33\0", 20);
    QByteArray segment = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray out("\xFF\xD8\xFF\xE1", 4);
    const int length = static_cast<int>(segment.size()) + 2;
    out.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF));
    out += segment;
    out += QByteArray(4096, '\x55'); // stands for the image data
    out += QByteArray("\xFF\xD9", 2);
    return out;
}

void makeTree(const QString& root, int files)
{
    const QByteArray jpeg = jpegWithExif();
    const QByteArray other(4096, '\x33');
    for (int i = 0; i < files;) {
        const QString folder = root + QStringLiteral("/%1/%2").arg(2000 + (i / 100) % 20).arg((i / 100) % 10);
        QDir().mkpath(folder);
        const QString base = folder + QStringLiteral("/IMG_%1").arg(i, 6, 10, QLatin1Char('0'));
        const bool png = i % 5 == 4;
        QFile picture(base + (png ? QStringLiteral(".png") : QStringLiteral(".jpg")));
        if (picture.open(QIODevice::WriteOnly)) {
            picture.write(png ? other : jpeg);
        }
        ++i;
        if (!png && i % 3 == 0 && i < files) {
            QFile video(base + QStringLiteral(".mov"));
            if (video.open(QIODevice::WriteOnly)) {
                video.write(other);
            }
            ++i;
        }
    }
}

struct Figures {
    double best = 0;
    double median = 0;
};

Figures measure(int repetitions, const std::function<void()>& run)
{
    run(); // warm-up
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    makeTree(root.path(), files);

    std::size_t walked = 0;
    const Figures walk = measure(repetitions, [&] {
        walked = 0;
        QDirIterator it(root.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++walked;
        }
    });
    std::size_t assets = 0;
    std::size_t live = 0;
    const Figures scan = measure(repetitions, [&] {
        const std::vector<PhotoAsset> listed = FolderPhotoLibrary::scan(root.path());
        assets = listed.size();
        live = static_cast<std::size_t>(std::count_if(listed.begin(), listed.end(), [](const PhotoAsset& a) { return a.isLivePhoto(); }));
    });

    CreateTimeCache kept;
    const Figures rescan = measure(repetitions, [&] { assets = FolderPhotoLibrary::scan(root.path(), kept).size(); });

    std::printf("photo library scan: %zu files, %zu assets (%zu live photos), %d repetitions\n", walked, assets, live, repetitions);
    std::printf("%-34s %10s %10s %12s\n", "phase", "best ms", "median ms", "us per file");
    std::printf("%-34s %10.1f %10.1f %12.2f\n", "bare walk (QDirIterator)", walk.best, walk.median, 1000.0 * walk.best / static_cast<double>(walked));
    std::printf("%-34s %10.1f %10.1f %12.2f\n", "first scan (classify, pair, EXIF)", scan.best, scan.median, 1000.0 * scan.best / static_cast<double>(walked));
    std::printf("%-34s %10.1f %10.1f %12.2f\n", "rescan (creation times kept)", rescan.best, rescan.median, 1000.0 * rescan.best / static_cast<double>(walked));
    return 0;
}
