#pragma once

#include "nas_sdk/model/base_list_view_model.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>

// Shows the entries of a BaseListViewModel in a Qt item view, without ever resetting the view:
// each change of the entries is told as the fewest row changes that lead from the old list to
// the new one (rows equal at both ends are kept; the rows between are changed in place, and the
// difference in number is removed or inserted after them). So an appended page is one
// insertion at the end, and a reload of the first page changes the rows that differ.
//
// With a loader set, a view asks for the next page itself when it scrolls to the end
// (canFetchMore/fetchMore); one load runs at a time. The view model must outlive this model;
// both are used on the UI thread.
template <class T>
class PagedListModel final : public QAbstractListModel {
public:
    // The value of an entry for a role; the default gives the entry's text for DisplayRole.
    using RoleData = std::function<QVariant(const T& entry, int role)>;
    // Loads the next page into the view model.
    using Loader = std::function<QCoro::Task<>()>;

    explicit PagedListModel(BaseListViewModel<T>& source, RoleData roleData = {}, QObject* parent = nullptr)
        : QAbstractListModel(parent)
        , source_(source)
        , roleData_(roleData ? std::move(roleData) : RoleData(&PagedListModel::displayText))
        , rows_(source.data())
        , changes_(source.bindableData().addNotifier([this] { follow(source_.data()); }))
    {
    }

    void setLoader(Loader loader) { loader_ = std::move(loader); }
    bool isLoading() const { return loading_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return {};
        }
        return roleData_(rows_.at(index.row()), role);
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && loader_ && !loading_ && source_.pageSize() > 0 && source_.hasMore();
    }

    void fetchMore(const QModelIndex& parent) override
    {
        if (canFetchMore(parent)) {
            load();
        }
    }

private:
    static QVariant displayText(const T& entry, int role)
    {
        return role == Qt::DisplayRole ? QVariant(BaseListViewModel<T>::textOf(entry)) : QVariant();
    }

    static bool same(const T& left, const T& right)
    {
        if constexpr (requires { left == right; }) {
            return left == right;
        } else if constexpr (requires { left.json(); }) {
            return left.json() == right.json();
        } else {
            return BaseListViewModel<T>::textOf(left) == BaseListViewModel<T>::textOf(right);
        }
    }

    void follow(const QList<T>& next)
    {
        const qsizetype oldCount = rows_.size();
        const qsizetype newCount = next.size();
        qsizetype head = 0;
        while (head < oldCount && head < newCount && same(rows_.at(head), next.at(head))) {
            ++head;
        }
        qsizetype tail = 0;
        while (tail < oldCount - head && tail < newCount - head
               && same(rows_.at(oldCount - 1 - tail), next.at(newCount - 1 - tail))) {
            ++tail;
        }
        const qsizetype oldMiddle = oldCount - head - tail;
        const qsizetype newMiddle = newCount - head - tail;
        const qsizetype changed = std::min(oldMiddle, newMiddle);
        if (changed > 0) {
            for (qsizetype row = head; row < head + changed; ++row) {
                rows_[row] = next.at(row);
            }
            emit dataChanged(index(static_cast<int>(head)), index(static_cast<int>(head + changed - 1)));
        }
        const qsizetype first = head + changed;
        if (oldMiddle > newMiddle) {
            beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(head + oldMiddle - 1));
            rows_.remove(first, oldMiddle - newMiddle);
            endRemoveRows();
        } else if (newMiddle > oldMiddle) {
            beginInsertRows(QModelIndex(), static_cast<int>(first), static_cast<int>(head + newMiddle - 1));
            for (qsizetype row = first; row < head + newMiddle; ++row) {
                rows_.insert(row, next.at(row));
            }
            endInsertRows();
        }
    }

    QCoro::Task<> load()
    {
        loading_ = true;
        const QPointer<PagedListModel> self(this);
        try {
            auto loading = loader_();
            co_await std::move(loading);
        } catch (...) {
            // A failed load leaves the list as it is; the next scroll to the end tries again.
        }
        if (self) {
            self->loading_ = false;
        }
    }

    BaseListViewModel<T>& source_;
    RoleData roleData_;
    Loader loader_;
    QList<T> rows_;
    QPropertyNotifier changes_;
    bool loading_ = false;
};
