/*
 * Turns libmpv's "track-list" value into typed tracks and writes them as text for logs.
 * fromProperty() walks the list, skips unusable entries, and sorts the others into three lists by
 * the type that typeOf() reads. selected() then searches one of these lists, and both toString()
 * methods build on nameOf() and listText().
 */
#include "nas_video_player/mpv/mpv_track.h"

#include "nas_video_player/mpv/mpv_log_text.h"

#include <QStringList>
#include <QVariantMap>

namespace {

// The match is exact and case-sensitive; a missing type arrives as an empty string and becomes
// `other`.
MpvTrack::Type typeOf(const QString& text)
{
    if (text == QLatin1String("video")) {
        return MpvTrack::Type::video;
    }
    if (text == QLatin1String("audio")) {
        return MpvTrack::Type::audio;
    }
    if (text == QLatin1String("sub")) {
        return MpvTrack::Type::sub;
    }
    return MpvTrack::Type::other;
}

QString nameOf(MpvTrack::Type type)
{
    switch (type) {
    case MpvTrack::Type::video:
        return QStringLiteral("video");
    case MpvTrack::Type::audio:
        return QStringLiteral("audio");
    case MpvTrack::Type::sub:
        return QStringLiteral("sub");
    case MpvTrack::Type::other:
        break;
    }
    return QStringLiteral("other");
}

QString listText(const QList<MpvTrack>& tracks)
{
    QStringList parts;
    for (const MpvTrack& track : tracks) {
        parts << track.toString();
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

QString MpvTrack::toString() const
{
    return QStringLiteral("MpvTrack(id: %1, type: %2, title: %3, lang: %4, codec: %5, default: %6, external: %7, "
                          "externalFilename: %8, selected: %9)")
        .arg(id)
        .arg(nameOf(type), title, lang, codec, isDefault ? QStringLiteral("true") : QStringLiteral("false"),
            external ? QStringLiteral("true") : QStringLiteral("false"), externalFilename,
            selected ? QStringLiteral("true") : QStringLiteral("false"));
}

MpvTrackList MpvTrackList::fromProperty(const QVariant& value)
{
    MpvTrackList list;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QVariantMap) {
            continue;
        }
        const QVariantMap map = element.toMap();
        const QVariant id = map.value(QStringLiteral("id"));
        // Only a 64-bit integer counts: an id given as text or as a double drops the entry. Other
        // missing keys do no harm and leave an empty string or false.
        if (id.typeId() != QMetaType::LongLong) {
            continue;
        }
        MpvTrack track;
        track.id = id.toLongLong();
        track.type = typeOf(map.value(QStringLiteral("type")).toString());
        track.title = map.value(QStringLiteral("title")).toString();
        track.lang = map.value(QStringLiteral("lang")).toString();
        track.codec = map.value(QStringLiteral("codec")).toString();
        track.isDefault = map.value(QStringLiteral("default")).toBool();
        track.external = map.value(QStringLiteral("external")).toBool();
        // Masked here, on the way in, so toString() and comparisons work on the masked address.
        track.externalFilename = MpvLogText::redacted(map.value(QStringLiteral("external-filename")).toString());
        track.selected = map.value(QStringLiteral("selected")).toBool();
        switch (track.type) {
        case MpvTrack::Type::video:
            list.video.append(track);
            break;
        case MpvTrack::Type::audio:
            list.audio.append(track);
            break;
        case MpvTrack::Type::sub:
            list.sub.append(track);
            break;
        // Tracks of unknown type are parsed but kept in no list.
        case MpvTrack::Type::other:
            break;
        }
    }
    return list;
}

std::optional<MpvTrack> MpvTrackList::selected(MpvTrack::Type type) const
{
    const QList<MpvTrack>& tracks = type == MpvTrack::Type::video ? video : type == MpvTrack::Type::audio ? audio : sub;
    // The first marked track in list order wins when several are selected; the caller gets a copy.
    for (const MpvTrack& track : tracks) {
        if (track.selected) {
            return track;
        }
    }
    return std::nullopt;
}

QString MpvTrackList::toString() const
{
    // One call for the three lists, so a "%2" in a video title is not taken for a place to fill.
    return QStringLiteral("MpvTrackList(video: %1, audio: %2, sub: %3)").arg(listText(video), listText(audio), listText(sub));
}
