/*
 * Builds the device paths for a video's play information and for stopping its transcoding, sends
 * the stop, and holds back a switch of quality. beforeSwitch awaits release and then the pause,
 * whatever release returned, so a failed stop delays the switch but does not prevent it.
 */
#include "app/pages/video_player/transcode_release.h"

#include "app/pages/video_player/clock_wait.h"
#include "app/pages/video_player/quality_list.h"

#include "nas_sdk/api/media/nas_media.h"
#include "nas_sdk/log/log.h"

#include <QStringList>

namespace TranscodeRelease {

namespace {

QString mediaPath(const QString& uname, const QString& absolutePath, const QString& leaf)
{
    // Splitting and joining again removes doubled and outer slashes: "U1000", "/Movies/a.mp4" and
    // "/index.stop" give "U1000/Movies/a.mp4/index.stop".
    return (uname + absolutePath + leaf).split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

} // namespace

QString playInfoPath(const QString& uname, const QString& absolutePath)
{
    return mediaPath(uname, absolutePath, QStringLiteral("/index.list"));
}

QString stopPath(const QString& uname, const QString& absolutePath)
{
    return mediaPath(uname, absolutePath, QStringLiteral("/index.stop"));
}

QCoro::Task<bool> release(QString stopPath)
{
    auto sending = NasMedia::stop(stopPath);
    const auto answer = co_await std::move(sending);
    if (!answer.ok()) {
        Log::e(QStringLiteral("TranscodeRelease: %1 failed: %2").arg(stopPath, answer.error().message));
        co_return false;
    }
    // An answer that arrived can still be a refusal, which is logged apart from a failed request.
    if (!answer.value().status) {
        Log::e(QStringLiteral("TranscodeRelease: %1 was refused").arg(stopPath));
    }
    co_return answer.value().status;
}

// The clock is held by reference and used after the release was awaited, so it must outlive this
// coroutine.
QCoro::Task<> beforeSwitch(QString selectedTitle, QString stopPath, Clock& clock)
{
    if (selectedTitle == QualityList::untranscodedTitle) {
        co_return;
    }
    Log::i(QStringLiteral("TranscodeRelease: releasing %1 before the switch").arg(stopPath));
    auto releasing = release(stopPath);
    co_await std::move(releasing);
    auto pausing = waitOnClock(clock, switchPause);
    co_await std::move(pausing);
    Log::i(QStringLiteral("TranscodeRelease: switch may go on"));
}

} // namespace TranscodeRelease
