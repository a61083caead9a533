#pragma once

#include "app/pages/video_player/stream_session.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>

// One entry of the music playlist: the name shown and the stream the player opens. The stream
// carries the session: its text form leaves it out.
struct MusicModel {
    QString name;
    QUrl url;

    QString toString() const { return QStringLiteral("MusicModel{name: ") + name + QLatin1Char('}'); }
    bool operator==(const MusicModel&) const = default;

    // The entries of a list of device records, in order: file entries (and their kinds),
    // favourites shortcuts and chat messages; any other value gives none. The stream is the
    // file's untranscoded stream of its owner (a chat message: the signed-in user).
    static QList<MusicModel> fromRecords(const QVariantList& records, const StreamSession& session);
};
