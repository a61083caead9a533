#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

// The lifetime guard of asynchronous code in widgets and controllers: true while every guarded
// object lives. When and how to take and test it is the rule written beside the page context,
// in nas_router/page_context.h.
class PageGuard {
public:
    PageGuard(std::initializer_list<const QObject*> objects)
    {
        guarded_.reserve(objects.size());
        for (const QObject* object : objects) {
            guarded_.emplace_back(object);
        }
    }

    // True while every guarded object lives (a null one counts as gone).
    explicit operator bool() const
    {
        for (const auto& pointer : guarded_) {
            if (pointer.isNull()) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<QPointer<const QObject>> guarded_;
};

// Awaits `task` and then calls `callback` with its value, only when `guard` still holds. An
// exception of the task is kept from escaping (there is nobody to catch it) and skips the
// callback.
template <class T, class Callback>
QCoro::Task<> whenAlive(PageGuard guard, QCoro::Task<T> task, Callback callback)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (guard) {
                callback();
            }
        } else {
            T value = co_await std::move(task);
            if (guard) {
                callback(std::move(value));
            }
        }
    } catch (...) {
        // Nothing to report to: a page reports its own failures inside the task.
    }
}
