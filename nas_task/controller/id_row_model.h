#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

// A list model of records with a stable key (a job id, a device task id) that follows new
// results without ever resetting: rows whose key is gone are removed, new keys inserted, rows
// whose place changed moved, and of the rows that stay only those whose record changed are
// reported as changed. Selection, hover and scroll position of the views therefore survive
// every update. UI thread only.
template <class T, class Key>
class IdRowModel : public QAbstractListModel {
public:
    using KeyOf = std::function<Key(const T&)>;

    explicit IdRowModel(KeyOf keyOf, QObject* parent = nullptr)
        : QAbstractListModel(parent)
        , keyOf_(std::move(keyOf))
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        return roleData(rows_.at(static_cast<std::size_t>(index.row())), role);
    }

    const T& at(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    const std::vector<T>& rows() const { return rows_; }
    // The row of a key, -1 when absent.
    int rowOf(const Key& key) const { return rowByKey_.value(key, -1); }

    // How many rows the last update reported as changed, inserted, removed and moved.
    struct UpdateCounts {
        int changed = 0;
        int inserted = 0;
        int removed = 0;
        int moved = 0;
    };
    const UpdateCounts& lastUpdate() const { return lastUpdate_; }

    // Follows a new result (keys unique within it).
    void setRows(std::vector<T> next)
    {
        lastUpdate_ = {};
        QHash<Key, int> wanted;
        wanted.reserve(static_cast<qsizetype>(next.size()));
        for (std::size_t index = 0; index < next.size(); ++index) {
            wanted.insert(keyOf_(next[index]), static_cast<int>(index));
        }
        // Rows whose key is gone, from the bottom up, in runs.
        for (int row = static_cast<int>(rows_.size()) - 1; row >= 0;) {
            if (wanted.contains(keyOf_(rows_[static_cast<std::size_t>(row)]))) {
                --row;
                continue;
            }
            int first = row;
            while (first > 0 && !wanted.contains(keyOf_(rows_[static_cast<std::size_t>(first - 1)]))) {
                --first;
            }
            beginRemoveRows(QModelIndex(), first, row);
            rows_.erase(rows_.begin() + first, rows_.begin() + row + 1);
            endRemoveRows();
            lastUpdate_.removed += row - first + 1;
            row = first - 1;
        }
        reindex();
        reorderKept(next);
        // Then each wanted place in order: keep (updating the record), or insert.
        for (int place = 0; place < static_cast<int>(next.size()); ++place) {
            T& record = next[static_cast<std::size_t>(place)];
            const Key key = keyOf_(record);
            const int found = rowByKey_.value(key, -1);
            if (found == place) {
                updateRow(place, std::move(record));
                continue;
            }
            if (found > place) {
                beginMoveRows(QModelIndex(), found, found, QModelIndex(), place);
                T moved = std::move(rows_[static_cast<std::size_t>(found)]);
                rows_.erase(rows_.begin() + found);
                rows_.insert(rows_.begin() + place, std::move(moved));
                endMoveRows();
                ++lastUpdate_.moved;
                reindexFrom(place, found);
                updateRow(place, std::move(record));
                continue;
            }
            beginInsertRows(QModelIndex(), place, place);
            rows_.insert(rows_.begin() + place, std::move(record));
            endInsertRows();
            ++lastUpdate_.inserted;
            reindexFrom(place, static_cast<int>(rows_.size()) - 1);
        }
    }

protected:
    virtual QVariant roleData(const T& record, int role) const = 0;

private:
    // Puts the rows that stay into the order they have in `next`, in one layout change that
    // carries the persistent indexes along (a few changed places are no reason for a reset).
    void reorderKept(const std::vector<T>& next)
    {
        std::vector<Key> order;
        order.reserve(rows_.size());
        for (const T& record : next) {
            const Key key = keyOf_(record);
            if (rowByKey_.contains(key)) {
                order.push_back(key);
            }
        }
        bool same = order.size() == rows_.size();
        for (std::size_t row = 0; same && row < order.size(); ++row) {
            same = keyOf_(rows_[row]) == order[row];
        }
        if (same) {
            return;
        }
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList before = persistentIndexList();
        std::vector<Key> oldKeys;
        oldKeys.reserve(rows_.size());
        for (const T& record : rows_) {
            oldKeys.push_back(keyOf_(record));
        }
        std::vector<T> reordered;
        reordered.reserve(rows_.size());
        for (std::size_t place = 0; place < order.size(); ++place) {
            const int from = rowByKey_.value(order[place]);
            if (from != static_cast<int>(place)) {
                ++lastUpdate_.moved;
            }
            reordered.push_back(std::move(rows_[static_cast<std::size_t>(from)]));
        }
        rows_ = std::move(reordered);
        reindex();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& old : before) {
            const bool known = old.row() >= 0 && old.row() < static_cast<int>(oldKeys.size());
            after.append(known ? index(rowByKey_.value(oldKeys[static_cast<std::size_t>(old.row())]), old.column())
                               : QModelIndex());
        }
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    void updateRow(int row, T record)
    {
        T& current = rows_[static_cast<std::size_t>(row)];
        if (current == record) {
            return;
        }
        current = std::move(record);
        ++lastUpdate_.changed;
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    }

    void reindex()
    {
        rowByKey_.clear();
        rowByKey_.reserve(static_cast<qsizetype>(rows_.size()));
        reindexFrom(0, static_cast<int>(rows_.size()) - 1);
    }
    void reindexFrom(int first, int last)
    {
        for (int row = first; row <= last && row < static_cast<int>(rows_.size()); ++row) {
            rowByKey_.insert(keyOf_(rows_[static_cast<std::size_t>(row)]), row);
        }
    }

    KeyOf keyOf_;
    std::vector<T> rows_;
    QHash<Key, int> rowByKey_;
    UpdateCounts lastUpdate_;
};
