#pragma once

#include <QString>

// One transfer's progress, reported by the upload and download code after each chunk.
struct SendProgressMessage {
    qint64 id = 0;          // job id; for a photo backup, the id of its backup row
    qint64 deltaBytes = 0;  // bytes moved since the previous report for this row
    qint64 doneBytes = 0;   // bytes done so far: the new resume position
    qint64 totalBytes = 0;  // the file's size

    // The report of a job skipped because the target already holds the file: nothing moved,
    // everything done.
    static SendProgressMessage skipped(qint64 id, qint64 size) { return {id, 0, size, size}; }

    QString toString() const
    {
        return QStringLiteral("SendProgressMessage(id: %1, deltaBytes: %2, doneBytes: %3, totalBytes: %4)")
            .arg(id)
            .arg(deltaBytes)
            .arg(doneBytes)
            .arg(totalBytes);
    }

    friend bool operator==(const SendProgressMessage&, const SendProgressMessage&) = default;
};
