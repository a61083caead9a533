#pragma once

#include "nas_sdk/database/database_error.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QObject;
class WatchRegistry;

// The handle of one watched query of a SharedDatabase: the watch runs while the handle lives and
// stops when it is destroyed or cancelled (a result still on its way is then dropped). Move-only;
// use and destroy it on the worker that made it. A handle may outlive its database; it then
// does nothing.
class WatchSubscription {
public:
    WatchSubscription() = default;
    WatchSubscription(WatchSubscription&& other) noexcept;
    WatchSubscription& operator=(WatchSubscription&& other) noexcept;
    WatchSubscription(const WatchSubscription&) = delete;
    WatchSubscription& operator=(const WatchSubscription&) = delete;
    ~WatchSubscription();

    void cancel();
    bool isActive() const;

    // Hands the watch to `owner`: it then runs until `owner` is destroyed (or the database ends).
    // `owner` lives on this worker.
    void attachTo(QObject* owner) &&;

private:
    friend class SharedDatabase;
    WatchSubscription(std::weak_ptr<WatchRegistry> registry, quint64 id);

    std::weak_ptr<WatchRegistry> registry_;
    quint64 id_ = 0;
};

// Wraps the callback of a watch so that it sees only results that differ from the previous one
// it saw (by the value's operator==); errors always pass and are not remembered. Watched queries
// emit after every commit that touched their tables, also when the result is unchanged; a
// consumer that acts on changes only (a refresh of the same record every 25 s) filters with it.
template <class T>
std::function<void(const DbResult<T>&)> skipUnchanged(std::function<void(const DbResult<T>&)> callback)
{
    auto previous = std::make_shared<std::optional<T>>();
    return [previous, callback = std::move(callback)](const DbResult<T>& result) {
        if (result.ok()) {
            if (previous->has_value() && **previous == result.value()) {
                return;
            }
            *previous = result.value();
        }
        callback(result);
    };
}
