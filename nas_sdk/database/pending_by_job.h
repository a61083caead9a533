#pragma once

#include <QHash>
#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

// Values waiting to be written, one per job id, kept in the order in which each job was first
// entered; putting a job again replaces its value in place.
template <class Value> class PendingByJob {
public:
    using Entry = std::pair<qint64, Value>;

    // The pending value of `id`, or null.
    Value* find(qint64 id)
    {
        const auto position = index_.constFind(id);
        return position == index_.cend() ? nullptr : &entries_[*position].second;
    }

    void put(qint64 id, Value value)
    {
        if (Value* pending = find(id)) {
            *pending = std::move(value);
            return;
        }
        index_.insert(id, entries_.size());
        entries_.emplace_back(id, std::move(value));
    }

    // Every entry in first-entered order; the map is empty afterwards.
    std::vector<Entry> take()
    {
        index_.clear();
        return std::exchange(entries_, {});
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
    QHash<qint64, std::size_t> index_;
};
