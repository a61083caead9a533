#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The list of qualities a video can play in, as the players offer it: the device's entries of
// its play information, in order, and the untranscoded stream ("0P") when the device listed
// none. The entry that plays first is the last one.
namespace QualityList {

inline const QString untranscodedTitle = QStringLiteral("0P");
inline const QString untranscodedQuery = QStringLiteral("?caps=demin10X&ffmode=3");
// The one entry of the VRUX channel, whose devices are never asked.
inline const QString vruxQuery = QStringLiteral("?caps=demax&ffmode=3");
// More entries than this is no list of qualities but a broken answer.
inline constexpr qsizetype maxEntries = 100;

SdkPlayItemInfo entry(const QString& title, const QString& url);

// The device's entries with "0P" appended when none is titled so (the player's list setter);
// on the VRUX channel nothing is appended.
QList<SdkPlayItemInfo> fromDevice(const QList<SdkPlayItemInfo>& deviceEntries, bool vruxChannel);
// The single "0P" entry of the VRUX channel.
QList<SdkPlayItemInfo> vrux();

QStringList titles(const QList<SdkPlayItemInfo>& list);
// The position of the first entry with the title; -1 when there is none.
qsizetype indexOf(const QList<SdkPlayItemInfo>& list, const QString& title);

// The qualities of one video, with what was wrong with the device's answer when it could not
// be used (then the list is the "0P" entry alone).
struct Load {
    QList<SdkPlayItemInfo> plist;
    std::optional<QString> problem;
};

// Asks the device for the play information at `playInfoPath` ("U1000/Movies/a.mp4/index.list"),
// except on the VRUX channel. An answer that is no object, has no `plist`, holds a quality
// without an address or more than maxEntries entries, and a failed request, give "0P" alone
// with the problem set.
QCoro::Task<Load> load(QString playInfoPath, bool vruxChannel);

} // namespace QualityList
