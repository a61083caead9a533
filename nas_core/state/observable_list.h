#pragma once

#include "nas_core/state/observable.h"

#include <QList>

#include <utility>

// A list that tells its observers after every change, once per call.
template <class T>
class ObservableList final : public Observable {
public:
    explicit ObservableList(QObject* parent = nullptr)
        : Observable(parent)
    {
    }

    const QList<T>& values() const { return values_; }
    qsizetype size() const { return values_.size(); }
    bool isEmpty() const { return values_.isEmpty(); }
    const T& at(qsizetype index) const { return values_.at(index); }
    auto begin() const { return values_.cbegin(); }
    auto end() const { return values_.cend(); }

    void append(T value)
    {
        values_.append(std::move(value));
        Q_EMIT changed();
    }
    void insert(qsizetype index, T value)
    {
        values_.insert(index, std::move(value));
        Q_EMIT changed();
    }
    void removeAt(qsizetype index)
    {
        values_.removeAt(index);
        Q_EMIT changed();
    }
    void replace(qsizetype index, T value)
    {
        values_.replace(index, std::move(value));
        Q_EMIT changed();
    }
    void clear()
    {
        if (values_.isEmpty()) {
            return;
        }
        values_.clear();
        Q_EMIT changed();
    }
    // Replaces the whole content; the observers hear of it once, with the new list in place.
    void assign(QList<T> values)
    {
        values_ = std::move(values);
        Q_EMIT changed();
    }

private:
    QList<T> values_;
};
