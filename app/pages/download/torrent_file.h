#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// A torrent file the user picked, read for the device: a regular file of at most 10 MiB that
// holds one bencoded dictionary with an `info` dictionary. Reading never blocks on a pipe or a
// device file, and never happens on the UI thread.
namespace torrent_file {

inline constexpr qint64 maxBytes = qint64 {10} * 1024 * 1024;
// Deepest nesting of lists and dictionaries that is read.
inline constexpr int maxDepth = 64;

enum class Refusal {
    none,
    unreadable, // cannot be opened or read
    notRegular, // a folder, pipe, socket or device
    tooLarge,   // more than maxBytes
    notTorrent, // not one bencoded dictionary with an `info` dictionary
};

struct Read {
    Refusal refusal = Refusal::none;
    QByteArray bytes; // the file, when refusal is none
};

// True when `bytes` are exactly one bencoded dictionary (nothing after it) that has the key
// "info" with a dictionary as its value.
bool isTorrent(const QByteArray& bytes);

// Reads and checks the file on the calling thread.
Read readNow(const QString& path);
// The same on a pool thread.
QCoro::Task<Read> read(QString path);

} // namespace torrent_file
