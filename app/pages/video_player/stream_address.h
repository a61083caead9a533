#pragma once

#include "app/pages/video_player/stream_session.h"

#include <QString>
#include <QUrl>

#include <QList>

#include <optional>
#include <utility>

// The addresses the players open, built part by part: every path segment percent-encoded
// ("#", "?", "%" and non-ASCII characters never change the address's shape), the quality's
// parameters, `sid` and `nas` as query items. None when the origin is not http(s) or a path
// part is "." or "..". The addresses carry the session: log them only through MpvLogText.
namespace StreamAddress {

// A quality of a video: origin + "/orvanas/media/play/" + uname + absolutePath, the query of
// the quality entry (its `url`, "?caps=demin10X&ffmode=3"), then sid and nas.
std::optional<QUrl> variant(const StreamSession& session, const QString& uname, const QString& absolutePath,
    const QString& entryQuery);
// A film's stream as the device serves it whole (paths ending in "m3u8"): the signed-in user's
// path with sid only.
std::optional<QUrl> direct(const StreamSession& session, const QString& absolutePath);
// The clip of a live photo: the signed-in user's path + ".livp.mov", with sid and nas.
std::optional<QUrl> liveClip(const StreamSession& session, const QString& absolutePath);
// A device file itself (a subtitle file): origin + "/orvanas/fs/file/" + uname + absolutePath,
// sid and nas.
std::optional<QUrl> file(const StreamSession& session, const QString& uname, const QString& absolutePath);

// The query entries of a quality's `url`, in order and decoded; `sid` and `nas` are left out
// (the session's own are added).
QList<std::pair<QString, QString>> queryEntries(const QString& entryQuery);

} // namespace StreamAddress
