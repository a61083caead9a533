#pragma once

#include "nas_core/state/observable.h"

#include <QList>

#include <optional>
#include <utility>

// A map that keeps its keys in the order they were first inserted and tells its observers after
// every change. Meant for the few dozen entries of a screen: look-ups are linear.
template <class K, class V>
class ObservableMap final : public Observable {
public:
    struct Entry {
        K key;
        V value;
    };

    explicit ObservableMap(QObject* parent = nullptr)
        : Observable(parent)
    {
    }

    const QList<Entry>& entries() const { return entries_; }
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    bool contains(const K& key) const { return indexOf(key) >= 0; }

    std::optional<V> value(const K& key) const
    {
        const qsizetype index = indexOf(key);
        if (index < 0) {
            return std::nullopt;
        }
        return entries_.at(index).value;
    }

    QList<K> keys() const
    {
        QList<K> result;
        result.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            result.append(entry.key);
        }
        return result;
    }

    // A new key goes to the end; an existing key keeps its place and takes the new value.
    void insert(K key, V value)
    {
        const qsizetype index = indexOf(key);
        if (index >= 0) {
            entries_[index].value = std::move(value);
        } else {
            entries_.append(Entry {std::move(key), std::move(value)});
        }
        Q_EMIT changed();
    }

    bool remove(const K& key)
    {
        const qsizetype index = indexOf(key);
        if (index < 0) {
            return false;
        }
        entries_.removeAt(index);
        Q_EMIT changed();
        return true;
    }

    void clear()
    {
        if (entries_.isEmpty()) {
            return;
        }
        entries_.clear();
        Q_EMIT changed();
    }

private:
    qsizetype indexOf(const K& key) const
    {
        for (qsizetype i = 0; i < entries_.size(); ++i) {
            if (entries_.at(i).key == key) {
                return i;
            }
        }
        return -1;
    }

    QList<Entry> entries_;
};
