#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// The values an MpvPlayer reports besides its properties.

// One line of libmpv's log (level "error" and worse), with the session masked.
struct MpvLogLine {
    QString level;  // "fatal", "error"
    QString prefix; // the module: "ffmpeg", "cplayer", "stream" ...
    QString text;   // without the line end

    QString toString() const { return QStringLiteral("[%1] %2: %3").arg(prefix, level, text); }
};

// The answer to an asynchronous command.
struct MpvCommandReply {
    // Set when no answer came in time, or the command was refused before it was sent.
    static constexpr int noReply = -1000;
    static constexpr int refused = -1001;

    quint64 id = 0;
    int error = 0; // libmpv's error code: 0 or more is success
    QString errorText;
    QVariant result;

    bool ok() const { return error >= 0; }
};

// Why the media ended.
struct MpvEndFile {
    enum class Reason { eof, stop, quit, error, redirect, unknown };
    Reason reason = Reason::unknown;
    QString errorText; // for `error`: libmpv's text ("loading failed", "unrecognized file format" ...)
};

// Something the player could not do: open the media, run a command, set a property.
struct MpvError {
    enum class Kind { loadFailed, commandFailed, propertyFailed };
    Kind kind = Kind::loadFailed;
    QString text;
    quint64 id = 0; // the command or property request, 0 for a load

    QString toString() const;
};

Q_DECLARE_METATYPE(MpvLogLine)
Q_DECLARE_METATYPE(MpvCommandReply)
Q_DECLARE_METATYPE(MpvEndFile)
Q_DECLARE_METATYPE(MpvError)
