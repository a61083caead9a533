#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The options a libmpv handle is created with, in the order they are applied. The safety
// options (safetyOptions) are applied after all others and cannot be set again later, so no
// caller can weaken them: certificates are checked, nothing is fetched by helpers, no scripts
// or configuration files are read, no key reaches the player, and a stream may open only
// network protocols.
class MpvOptions {
public:
    using Entry = QPair<QString, QString>;

    // No options of its own (libmpv's defaults).
    MpvOptions() = default;

    // The video player's options: paused and idle at start, kept open at the end, no video
    // output until a picture output attaches, bilinear scaling, 5 s network time-out, 32 MiB
    // demuxer buffers both ways, subtitles hidden until chosen.
    static MpvOptions videoPlayer();

    // Sets (or replaces) one option; a safety option is refused (false).
    bool set(const QString& name, const QString& value);
    // The value set for `name`, empty when none.
    QString value(const QString& name) const;
    const QList<Entry>& entries() const { return entries_; }

    // The options applied last to every handle. `caFile`: a PEM file of the authorities the
    // shared HTTP client trusts; empty: libmpv's own default store (still verified).
    static QList<Entry> safetyOptions(const QString& caFile);
    // The names of the safety options.
    static const QStringList& lockedNames();
    static bool isLocked(const QString& name);

    // The demuxer's libavformat options: HLS segment retries and the protocols a stream may
    // open (no file, data, udp or rtp).
    static QString demuxerLavfOptions();

private:
    QList<Entry> entries_;
};
