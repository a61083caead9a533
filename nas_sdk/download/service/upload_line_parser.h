#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// A failure answer of the device: a line with status false.
struct UploadLineFailure {
    qint64 uniq = -1;
    QString msg;

    friend bool operator==(const UploadLineFailure&, const UploadLineFailure&) = default;
};

// What one received chunk of the upload stream's answers said.
struct UploadChunkOutcome {
    std::vector<qint64> confirmed;          // status true and uniq >= 1, in order
    std::vector<UploadLineFailure> failures; // status false, in order
    bool end = false;                        // a line "end" (any case)

    friend bool operator==(const UploadChunkOutcome&, const UploadChunkOutcome&) = default;
};

// Splits the device's answers on the upload stream into lines and reads each JSON line.
//
// Bytes are buffered until a line ends ("\r\n", or a lone "\n"), so a line or a UTF-8 sequence
// cut between reads is read whole once the rest arrives. A trailing piece without a line end
// is read at once only when it is already a whole JSON object or "end". Blank lines and lines
// that are not JSON (the HTTP status line and headers, keep-alive text) are skipped and never
// discard a JSON object in progress; an object spread over several lines is joined, up to a
// bounded size. Malformed UTF-8 is replaced, never an error.
class UploadLineParser {
public:
    // The longest line, or joined object, that is kept while waiting for its end.
    static constexpr qsizetype maxCarry = 64 * 1024;

    UploadChunkOutcome feed(const QByteArray& chunk);

    // Bytes held back for the next chunk, and the unfinished object.
    const QByteArray& pending() const { return pending_; }
    const QString& carry() const { return carry_; }

private:
    // Reads one line into `outcome`; false when it was not a whole JSON object.
    bool handleLine(const QString& line, UploadChunkOutcome& outcome);

    QByteArray pending_;
    QString carry_;
};
