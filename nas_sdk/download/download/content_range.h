#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// The Content-Range of a 206 answer, "bytes <first>-<last>/<total>" (the total may be "*").
struct ContentRange {
    qint64 first = 0;
    qint64 last = 0;
    std::optional<qint64> total; // none for "*"

    // None for anything else, and for a range whose last byte is before its first or past the
    // total.
    static std::optional<ContentRange> parse(QByteArrayView header);

    // The range is exactly the bytes from `from` to the end of a file of `size` bytes.
    bool isRestOf(qint64 from, qint64 size) const { return first == from && last == size - 1 && total == size; }

    bool operator==(const ContentRange&) const = default;
};
