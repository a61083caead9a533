#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The media library's rules over the device's records: no device calls, no widgets.
namespace PosterRules {

// A date-time text of the device; none when it does not parse.
std::optional<QDateTime> parseTime(const QString& text);
// True when `later` is after `earlier`; a text that does not parse counts as the oldest of all.
bool isLater(const QString& later, const QString& earlier);

// `vote_average` of a listing entry; 0.0 when it is no number.
double voteAverageOf(const SdkFilmFilesItem& file);

// The watching history merged: one entry per series (the one with the latest `update_time`, at
// the position of the first seen; equal times keep the first) and one per film (keyed by its
// `file_id`, a later entry of the same id replacing it in place). File ids and pack ids share
// the one key space.
QList<SdkFilmFilesItem> mergeWatchingFiles(const QList<SdkFilmFilesItem>& files);
// The id whose details stand for an entry: its `pack_id` unless that is 0 or -1, else its `file_id`.
qint64 detailIdOf(qint64 fileId, qint64 packId);

// "4K" when a picture-quality tag (tagType 2) is named exactly "4K", else "8K" when one is named
// exactly "8K", else "".
QString ultraTagOf(const SdkFilmsDetailList& film);
// The resolution mark's asset: "poster/icon_mark_4k" for "4K", "poster/icon_mark_8k" otherwise.
QString markImageOf(const QString& ultraTag);

// The library's tags split into content tags (type 1) and the picture-quality tags "4K", "8K",
// "HDR" and "10bit" of other types, each sorted by `count`, most first (ties keep their order).
struct TagSplit {
    QList<SdkContentTagListData> content;
    QList<SdkContentTagListData> quality;
};
TagSplit splitTags(const QList<SdkContentTagListData>& tags);

// A pack's answer split into its episodes (ftype 2 with a known number, by number; the most
// recently played one, with a position above 0, marked `recent_play`) and its series entries
// (ftype 10).
struct PackSplit {
    QList<SdkFilmsDetailList> episodes;
    QList<SdkFilmsDetailList> series;
};
PackSplit splitPack(const QList<SdkFilmsDetailList>& answer);

// The address of a library picture: `origin` + "/orvanas/fs/file" + the path, each of its
// segments percent-encoded, + the session. "" for a path that is not absolute or that holds a
// ".." segment, or for an origin that is no http(s) address.
QString libraryPictureUrl(const QString& origin, const QString& devicePath, const QString& sid, const QString& serial);
// True for an address the web pictures may be fetched from: http or https with a host.
bool isWebPictureUrl(const QString& address);

// Whole days from `now` to `expiry`, truncated toward zero; 0 when less than a day ahead becomes
// 1, and an expiry already past stays at 0 or below.
int remainingDays(const QDateTime& expiry, const QDateTime& now);

} // namespace PosterRules
