#pragma once

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <concepts>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

// The error of a future whose completer was destroyed before completing it.
class CompleterAbandonedError : public std::logic_error {
public:
    CompleterAbandonedError()
        : std::logic_error("the operation ended without a result")
    {
    }
};

// The producing side of a QFuture<T>: completed once, with a value or with an error; later
// completions are ignored. The future is what callers keep and co_await (this header makes
// QFuture awaitable in QCoro tasks).
//
// A completer destroyed before completion fails its future with CompleterAbandonedError, so a
// future handed out is never left cancelled without a result (awaiting one would read nothing).
// Use it on one thread; the futures may be read anywhere.
template <class T>
class Completer {
public:
    Completer() { promise_.start(); }
    Completer(const Completer&) = delete;
    Completer& operator=(const Completer&) = delete;
    ~Completer()
    {
        if (!isCompleted()) {
            completeError(std::make_exception_ptr(CompleterAbandonedError()));
        }
    }

    QFuture<T> future() const { return promise_.future(); }
    bool isCompleted() const { return future().isFinished(); }

    // Completes with a value; false when already completed.
    template <class V>
        requires(!std::is_void_v<T> && std::convertible_to<V, T>)
    bool complete(V&& value)
    {
        if (isCompleted()) {
            return false;
        }
        promise_.addResult(T(std::forward<V>(value)));
        promise_.finish();
        return true;
    }

    // Completes a future of nothing; false when already completed.
    bool complete()
        requires std::is_void_v<T>
    {
        if (isCompleted()) {
            return false;
        }
        promise_.finish();
        return true;
    }

    // Completes with an error, rethrown by the future's result(); false when already completed.
    bool completeError(std::exception_ptr error)
    {
        if (isCompleted()) {
            return false;
        }
        promise_.setException(std::move(error));
        promise_.finish();
        return true;
    }

private:
    QPromise<T> promise_;
};
