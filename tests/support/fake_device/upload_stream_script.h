#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>

// How the fake device's upload stream answers; the defaults behave as a device does.
struct UploadStreamScript {
    // The HTTP status line and headers at the start of the answers.
    bool statusLineFirst = true;
    // Close the connection once this many bytes of part bodies have arrived on it.
    std::optional<qint64> cutAfterBodyBytes;
    // Stop reading once this many bytes of part bodies have arrived on it; the connection stays
    // open (the sender's writes back up) until the sender goes.
    std::optional<qint64> stallAfterBodyBytes;
    // Answer nothing at all (parts are still stored).
    bool silent = false;
    // Answer the part of this uniq with status false and this code (and go on reading).
    std::map<qint64, QString> refuse;
    // Send each answer line in two pieces, a little apart.
    bool splitLines = false;
    // Send a line that is not JSON before each answer.
    bool garbageBeforeAnswers = false;
    // Answer each part with a line of this many bytes that is not JSON instead of its
    // confirmation, then close the connection.
    std::optional<qint64> garbageLineBytes;
    // Send uniq as a text ("uniq": "7").
    bool uniqAsText = false;
    // Send a keep-alive (a blank line and a uniq 0 line) every so many body bytes.
    std::optional<qint64> keepAliveEveryBytes;
    // Answer the end marker with "end" (and then close).
    bool answerEnd = true;
    // Extra confirmation to add after each answer (a confused device confirming another id).
    std::optional<qint64> strayConfirmation;
};

// One part as the fake device read it.
struct ReceivedPart {
    QByteArray head;        // the bytes from "--boundary\r\n" to the blank line, inclusive
    QString fullPath;
    qint64 startPos = -1;
    qint64 fileSize = -1;
    qint64 uniq = -1;
    QString createTime;     // empty without the header
    qint64 bodyBytes = 0;   // bytes stored
    bool complete = false;  // every body byte arrived
};

// One connection of the upload stream.
struct UploadStreamConnection {
    QByteArray head;        // the request line and headers, up to the blank line
    std::vector<ReceivedPart> parts;
    bool endMarker = false; // the end marker arrived
    QString protocolError;  // what the device could not read, if anything
    bool closed = false;    // the connection has ended
};
