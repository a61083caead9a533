/*
 * Keeps the current folder as a normalised path, lists it, and hands a chosen file to the player
 * as a stream address. back and enter set the path first and then run load, which reads it from
 * there. Loads may overlap, and a generation counter lets the newest one alone write the files.
 * loadFile works apart from the listing and leaves path and files untouched.
 */
#include "app/pages/video_player/widget/spu_select_state.h"

#include "app/pages/video_player/stream_address.h"
#include "app/pages/video_player/stream_session.h"

#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QUuid>

namespace {

// Skipping empty parts removes doubled and trailing slashes: "/a//b/" gives "a" and "b".
QStringList partsOf(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// An empty list gives "/", so the root needs no case of its own.
QString joined(const QStringList& parts)
{
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

} // namespace

SpuSelectState::SpuSelectState(MpvPlayer& player, QString playingPath, Services services, QObject* parent)
    : QObject(parent)
    , player_(player)
    , services_(std::move(services))
{
    path = folderOf(playingPath.isEmpty() ? QStringLiteral("/") : playingPath);
}

QString SpuSelectState::folderOf(const QString& filePath)
{
    QStringList parts = partsOf(filePath);
    // The root has no part to remove, so the parent of "/" is "/" and going back there stays put.
    if (!parts.isEmpty()) {
        parts.removeLast();
    }
    return joined(parts);
}

QString SpuSelectState::parentOf(const QString& folder)
{
    return folderOf(folder);
}

QString SpuSelectState::childOf(const QString& folder, const QString& name)
{
    // The extra slash is harmless because the path is split again: "/" and "x" make "//x", which
    // comes out as "/x".
    return joined(partsOf(folder + QLatin1Char('/') + name));
}

bool SpuSelectState::isOffered(const SdkFileItem& item)
{
    if (!item.isFile()) {
        return true;
    }
    const QString type = item.fileExtName().toLower();
    // The bound is inclusive: a file of exactly maxSubtitleBytes is still offered.
    return (type == QLatin1String("srt") || type == QLatin1String("vtt")) && item.fileSize() <= maxSubtitleBytes;
}

QCoro::Task<> SpuSelectState::load()
{
    const PageGuard self {this};
    // If two loads run as 1 and 2, the answer to 1 finds the counter at 2 and is dropped, so a
    // slow listing cannot overwrite a newer folder.
    const quint64 generation = ++generation_;
    auto listing = services_.list ? services_.list(path.value()) : NasFS::fileGet(path.value(), pageSize);
    const SdkResponse<QList<SdkFileItem>> answer = co_await std::move(listing);
    // The guard is tested first, since generation_ may be read only while this object exists.
    if (!self || generation != generation_) {
        co_return;
    }
    QList<SdkFileItem> offered;
    if (answer.status) {
        // The cap counts entries received, not entries offered: 200 entries with 5 subtitles and
        // no folders give 5 rows. A failed answer leaves the list empty.
        for (qsizetype index = 0; index < answer.data.size() && index < pageSize; ++index) {
            if (isOffered(answer.data[index])) {
                offered.append(answer.data[index]);
            }
        }
    }
    files.refresh(offered);
}

QCoro::Task<> SpuSelectState::back()
{
    path = parentOf(path.value());
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<> SpuSelectState::enter(QString folderName)
{
    path = childOf(path.value(), folderName);
    auto loading = load();
    co_await std::move(loading);
}

QCoro::Task<bool> SpuSelectState::loadFile(SdkFileItem file)
{
    // isOffered accepts folders as well, hence the separate isFile test.
    if (!file.isFile() || !isOffered(file)) {
        co_return false;
    }
    // The guard covers the player too, because it is used again after the wait.
    const PageGuard self {this, &player_};
    const StreamSession session = services_.session ? services_.session() : StreamSession::current();
    const std::optional<QUrl> address = StreamAddress::file(session, file.uname(), file.absolutePath());
    if (!address.has_value()) {
        co_return false;
    }
    // A fresh title each time, so that loading the same file again makes a new track; the
    // file's name as its language, so that the list lights its row up by name.
    const QString title = file.fileName() + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto adding = player_.commandReply({QStringLiteral("sub-add"), address->toString(QUrl::FullyEncoded), QStringLiteral("select"),
                                           title, file.fileName()},
        services_.loadBound);
    const MpvCommandReply reply = co_await std::move(adding);
    if (!self) {
        co_return false;
    }
    if (!reply.ok()) {
        Log::e(QStringLiteral("SpuSelectState: the subtitle was not added: ") + reply.errorText);
        co_return false;
    }
    // A selected track is not drawn while subtitles are hidden, so they are switched on, but not
    // before the player has accepted the track.
    player_.setProperty(QStringLiteral("sub-visibility"), true);
    co_return true;
}
