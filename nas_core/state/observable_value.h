#pragma once

#include "nas_core/state/observable.h"

#include <utility>

namespace observable_detail {

// Equality as the stored type defines it, except that two empty containers are equal without
// asking them: Qt 6.4 compares lists of plain numbers with memcmp, which is undefined when one
// empty list has storage and the other none.
template <class T>
bool sameValue(const T& a, const T& b)
{
    if constexpr (requires { a.isEmpty(); a.size(); a.begin(); }) {
        if (a.isEmpty() || b.isEmpty()) {
            return a.isEmpty() && b.isEmpty();
        }
    }
    return a == b;
}

} // namespace observable_detail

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
        if (observable_detail::sameValue(value, value_)) {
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
