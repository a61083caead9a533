#pragma once

#include <QString>

// The addresses of a device file that image views, players and subtitle readers fetch by
// themselves: the origin of the device address in use, the route, the owner's device user id,
// the device path and the session in the query (AddressSession). Nothing is cached: every call
// follows the current device address and the current session.
//
//     Thumbnail(entry.absolutePath()).thumbnail(QStringLiteral("U1000"))
//
// Only thumbnail(), thumbnailHigh() and origin() write "#" and "\" of the whole address as
// "%23" and "%5C"; blanks and non-ASCII characters stay as they are in every form. The
// addresses carry the session: log them only through Redaction::redactText.
class Thumbnail {
public:
    // `devicePath` is an absolute device path beginning with "/".
    explicit Thumbnail(QString devicePath);

    // The thumbnail image: origin + "/orvanas/fs/thumbnail/" + uname + path + session.
    QString thumbnail(const QString& uname) const;
    // The same with "quality=High".
    QString thumbnailHigh(const QString& uname) const;
    // The file itself at "quality=Origin".
    QString origin(const QString& uname) const;
    // The file at "quality=Normal", not escaped.
    QString normal(const QString& uname) const;
    // The file without a quality (subtitle and voice files), not escaped.
    QString srt(const QString& uname) const;
    // The media stream: origin + "/orvanas/media/play/" + uname + path + `query` (the player's,
    // beginning with "?") + "&sid=...&nas=...", not escaped.
    QString playUrl(const QString& query, const QString& uname) const;
    // A media-library picture as the device names it: origin + "/orvanas/fs/file" + path +
    // session, no owner, not escaped.
    QString movieWallPosterUrl() const;
    // The path followed by the session query.
    QString generate() const;

private:
    QString fileAddress(const QString& route, const QString& uname, const QString& qualityEntry) const;

    QString path_;
};
