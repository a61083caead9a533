#pragma once

#include "nas_core/state/observable.h"

#include <utility>

// One value that tells its observers when it becomes a different value.
template <class T>
class ObservableValue final : public Observable {
public:
    explicit ObservableValue(T initial = T {}, QObject* parent = nullptr)
        : Observable(parent)
        , value_(std::move(initial))
    {
    }

    const T& value() const { return value_; }
    operator const T&() const { return value_; }

    // Stores `value`; observers hear of it only when it differs from the stored one.
    void set(T value)
    {
        if (value == value_) {
            return;
        }
        value_ = std::move(value);
        Q_EMIT changed();
    }
    ObservableValue& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Stores `value` and tells the observers even when it is equal (an in-place update).
    void refresh(T value)
    {
        value_ = std::move(value);
        Q_EMIT changed();
    }

private:
    T value_;
};
