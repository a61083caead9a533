#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QList>
#include <QString>

// The technical data of a file as the metadata screen shows it: a General panel whenever an
// answer came, a Video panel for the first real video stream (cover pictures, mjpeg, left out)
// when there is one, and an Audio panel per audio stream (at most maxAudioPanels). A value that
// is no number reads "-".
struct MetaRow {
    QString label; // ends in two blanks
    QString value;
};

struct MetaPanel {
    QString heading;
    QList<MetaRow> rows;
};

namespace FilmMetaPanels {

constexpr int maxAudioPanels = 64;

// Seconds as "hh:mm:ss" (more hour digits from 100 hours): 5400.5 reads "01:30:00"; "-" for a
// text that is no finite number, a negative one or one beyond 10^12 seconds.
QString formatDuration(const QString& seconds);
// A bit rate in bits per second as "5.00 Mb/s" (steps of 1000: b/s, kb/s, Mb/s, Gb/s, Tb/s);
// "-" when it is no whole non-negative number.
QString bitRateText(const QString& bitsPerSecond);
// The extension of the path's last segment ("mkv" for "/a/Film.2020.mkv"); "" without a point
// or when the only point starts the segment.
QString extensionOf(const QString& absolutePath);

// The panels of an answer's `data`, in their row order; empty for an unreadable answer.
QList<MetaPanel> panelsOf(const SdkFilmMetaData& answer, const QString& extension);
// True when the answer holds a description at all (a "metadata" map).
bool isReadable(const SdkFilmMetaData& answer);

} // namespace FilmMetaPanels
