/*
 * Builds the name and value pairs a libmpv handle is set up with. The changeable options sit in an
 * ordered list in which a name occurs at most once, and each write to it is first checked against
 * the locked names. The fixed options come from a function of their own and never enter that list,
 * so the player can apply them after it.
 */
#include "nas_video_player/mpv/mpv_options.h"

namespace {

// Used by both safetyOptions() and lockedNames(), so the two cannot differ in spelling.
const QString demuxerLavfKey = QStringLiteral("demuxer-lavf-o");

} // namespace

MpvOptions MpvOptions::videoPlayer()
{
    // "subs-fallback" (yes) belongs here too, but libmpv 0.35 has no such option.
    MpvOptions options;
    const QList<Entry> table {
        {QStringLiteral("vid"), QStringLiteral("no")},
        {QStringLiteral("idle"), QStringLiteral("yes")},
        {QStringLiteral("pause"), QStringLiteral("yes")},
        {QStringLiteral("keep-open"), QStringLiteral("yes")},
        {QStringLiteral("audio-display"), QStringLiteral("no")},
        {QStringLiteral("network-timeout"), QStringLiteral("5")},
        {QStringLiteral("scale"), QStringLiteral("bilinear")},
        {QStringLiteral("dscale"), QStringLiteral("bilinear")},
        {QStringLiteral("dither"), QStringLiteral("no")},
        {QStringLiteral("demuxer-max-bytes"), QStringLiteral("33554432")},
        {QStringLiteral("demuxer-max-back-bytes"), QStringLiteral("33554432")},
        {QStringLiteral("vo"), QStringLiteral("null")},
        {QStringLiteral("sub-visibility"), QStringLiteral("no")},
        {QStringLiteral("secondary-sub-visibility"), QStringLiteral("no")},
        {QStringLiteral("cache"), QStringLiteral("yes")},
        {QStringLiteral("correct-downscaling"), QStringLiteral("no")},
        {QStringLiteral("linear-downscaling"), QStringLiteral("no")},
        {QStringLiteral("sigmoid-upscaling"), QStringLiteral("no")},
        {QStringLiteral("hdr-compute-peak"), QStringLiteral("no")},
        {QStringLiteral("subs-with-matching-audio"), QStringLiteral("yes")},
        {QStringLiteral("osc"), QStringLiteral("no")},
        {QStringLiteral("osd-level"), QStringLiteral("0")},
        {QStringLiteral("sub-ass"), QStringLiteral("no")},
    };
    // Going through set() puts the defaults under the lock check too. A locked name added to the
    // table would be dropped without notice, since the result is not looked at.
    for (const Entry& entry : table) {
        options.set(entry.first, entry.second);
    }
    return options;
}

bool MpvOptions::set(const QString& name, const QString& value)
{
    if (isLocked(name)) {
        return false;
    }
    // Replacing in place keeps the order of first insertion: setting "pause" again changes its
    // value but not its turn when the options are applied.
    for (Entry& entry : entries_) {
        if (entry.first == name) {
            entry.second = value;
            return true;
        }
    }
    entries_.append({name, value});
    return true;
}

QString MpvOptions::value(const QString& name) const
{
    for (const Entry& entry : entries_) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return {};
}

QString MpvOptions::demuxerLavfOptions()
{
    // libmpv splits this option at commas, and the brackets keep the commas of the protocol list
    // inside one value.
    return QStringLiteral("seg_max_retry=5,protocol_whitelist=[http,https,tcp,tls,crypto]");
}

QList<MpvOptions::Entry> MpvOptions::safetyOptions(const QString& caFile)
{
    QList<Entry> options {
        {QStringLiteral("config"), QStringLiteral("no")},
        {QStringLiteral("load-scripts"), QStringLiteral("no")},
        {QStringLiteral("ytdl"), QStringLiteral("no")},
        {QStringLiteral("input-default-bindings"), QStringLiteral("no")},
        {QStringLiteral("input-vo-keyboard"), QStringLiteral("no")},
        {QStringLiteral("terminal"), QStringLiteral("no")},
        {QStringLiteral("tls-verify"), QStringLiteral("yes")},
        {demuxerLavfKey, demuxerLavfOptions()},
    };
    // Without a file the option is left out instead of being set to an empty path.
    if (!caFile.isEmpty()) {
        options.append({QStringLiteral("tls-ca-file"), caFile});
    }
    return options;
}

const QStringList& MpvOptions::lockedNames()
{
    // Wider than safetyOptions(): names such as "scripts", "include" and "input-conf" are not set
    // there but are refused all the same. A name added to safetyOptions() must be added here too,
    // or set() would accept it.
    static const QStringList names {QStringLiteral("config"), QStringLiteral("load-scripts"), QStringLiteral("ytdl"),
        QStringLiteral("input-default-bindings"), QStringLiteral("input-vo-keyboard"), QStringLiteral("terminal"),
        QStringLiteral("tls-verify"), QStringLiteral("tls-ca-file"), demuxerLavfKey,
        QStringLiteral("stream-lavf-o"), QStringLiteral("scripts"), QStringLiteral("script"),
        QStringLiteral("load-unsafe-playlists"), QStringLiteral("include"), QStringLiteral("input-conf")};
    return names;
}

bool MpvOptions::isLocked(const QString& name)
{
    return lockedNames().contains(name);
}
