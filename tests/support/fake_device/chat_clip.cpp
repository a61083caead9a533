/*
 * Has ffmpeg render a short test clip into a temporary folder, reads it into memory and keeps it
 * for the life of the process. bytes() runs make() under a once flag, so later callers share the
 * first result, and an empty result from a failure is kept as well.
 */
#include "tests/support/fake_device/chat_clip.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iostream>
#include <mutex>

namespace {

constexpr int kMakeBoundMs = 30'000;

QByteArray make()
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QTemporaryDir folder;
    if (ffmpeg.isEmpty() || !folder.isValid()) {
        std::cerr << "fake_device: no ffmpeg, the chat's video message has no clip\n";
        return {};
    }
    const QString out = folder.filePath(QStringLiteral("clip.mp4"));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-f"),
                              QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=duration=3:size=320x240:rate=15"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=3"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                              QStringLiteral("-q:v"), QStringLiteral("6"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                              QStringLiteral("-shortest"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
                              QStringLiteral("-y"), out});
    // waitForFinished is also false when ffmpeg did not start or ran past the bound, so a hanging
    // process is killed and waited for before the QProcess goes out of scope.
    if (!process.waitForFinished(kMakeBoundMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1'000);
        std::cerr << "fake_device: ffmpeg made no clip for the chat's video message\n";
        return {};
    }
    // Read completely before returning, since the QTemporaryDir deletes the folder with the clip
    // when it goes out of scope.
    QFile clip(out);
    return clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray();
}

} // namespace

namespace ChatClip {

QByteArray bytes()
{
    static std::once_flag once;
    static QByteArray made;
    // Threads that arrive during the rendering block here until it ends, up to about half a
    // minute.
    std::call_once(once, [] { made = make(); });
    return made;
}

} // namespace ChatClip
