#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <mutex>

// The creation times read from files' metadata, kept per path while the file's size and
// modification time stay the same, so that a scan after a change reads only new or changed
// files. Usable from any thread.
class CreateTimeCache {
public:
    // The file's creation time: the kept one, or read now (EXIF where present, else the
    // modification time) and kept.
    QDateTime createTimeOf(const QFileInfo& file);

    std::size_t size() const;

private:
    struct Entry {
        qint64 size = 0;
        QDateTime modified;
        QDateTime createTime;
    };

    mutable std::mutex mutex_;
    QHash<QString, Entry> entries_;
};
