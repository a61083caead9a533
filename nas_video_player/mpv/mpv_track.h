#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One track of the loaded media, as libmpv's "track-list" describes it.
struct MpvTrack {
    enum class Type { video, audio, sub, other };

    qint64 id = 0;      // what "aid", "vid" and "sid" take
    Type type = Type::other;
    QString title;
    QString lang;       // as the container gives it ("eng", "jpn")
    QString codec;      // "h264", "aac", "subrip", "hdmv_pgs_subtitle" ...
    bool isDefault = false;
    bool external = false;
    // The address of an added subtitle or audio file, with the session masked.
    QString externalFilename;
    bool selected = false;

    bool operator==(const MpvTrack&) const = default;
    QString toString() const;
};

// The tracks of the loaded media by type, in libmpv's order.
struct MpvTrackList {
    QList<MpvTrack> video;
    QList<MpvTrack> audio;
    QList<MpvTrack> sub;

    // From the value of the "track-list" property; entries that are no map, or have no
    // integer id, are left out.
    static MpvTrackList fromProperty(const QVariant& value);

    // The selected track of the type, none when none is.
    std::optional<MpvTrack> selected(MpvTrack::Type type) const;

    bool operator==(const MpvTrackList&) const = default;
    QString toString() const;
};
