#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

#include <list>
#include <optional>

// The decoded pictures in memory, bounded by their bytes: the one used longest ago goes first.
// Entries are grouped by a scope (the account) and remember their owner and path, so that a
// folder's pictures can be dropped by path prefix. UI thread only.
class MemoryImageCache {
public:
    explicit MemoryImageCache(qint64 maxBytes);

    struct Place {
        QString scope;
        QString owner;
        QString path;
    };

    // The picture of a key, made the newest; none when absent.
    std::optional<QPixmap> find(const QString& key);
    bool contains(const QString& key) const { return index_.contains(key); }
    // Stores (or replaces) a picture, then drops the oldest ones until the bound holds again. A
    // picture larger than the whole bound is not kept.
    void insert(const QString& key, QPixmap pixmap, Place place);
    // Drops every picture of `scope` and `owner` at `path` or below it.
    int evictPrefix(const QString& scope, const QString& owner, const QString& path);
    void clear();

    qint64 bytes() const { return bytes_; }
    qint64 maxBytes() const { return maxBytes_; }
    int count() const { return static_cast<int>(entries_.size()); }

    static qint64 bytesOf(const QPixmap& pixmap);

private:
    struct Entry {
        QString key;
        QPixmap pixmap;
        Place place;
        qint64 bytes = 0;
    };
    using List = std::list<Entry>;
    void drop(List::iterator entry);

    qint64 maxBytes_;
    qint64 bytes_ = 0;
    List entries_; // newest first
    QHash<QString, List::iterator> index_;
};

// True when `path` is `prefix` or lies below it, compared by whole parts ("/a" covers "/a/b",
// not "/ab"); the prefix "/" covers everything.
bool isSameOrBelowPath(const QString& path, const QString& prefix);
