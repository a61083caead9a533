#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// The error with which a cancelled operation completes.
class CanceledError : public std::exception {
public:
    const char* what() const noexcept override { return "CanceledError"; }
};

// An operation that completes once through its completer: its future, and whether it completed
// (with a value or an error).
template <class Operation, class T>
concept CompletableOperation = requires(const Operation& operation) {
    { operation.future() } -> std::convertible_to<QFuture<T>>;
    { operation.isCompleted() } -> std::convertible_to<bool>;
};

namespace cancelable_detail {

// Calls `onFinished` with `future` once it has finished, from the calling thread's event loop.
template <class T, class OnFinished>
void whenFinished(const QFuture<T>& future, OnFinished onFinished)
{
    // Deletes itself once it has reported.
    auto* watcher = new QFutureWatcher<T>();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, onFinished]() {
        watcher->deleteLater();
        onFinished(watcher->future());
    });
    watcher->setFuture(future);
}

// Completes `promise` with what `produce` gives, or with the error it throws.
template <class R, class Produce>
void settle(QPromise<R>& promise, Produce&& produce)
{
    try {
        if constexpr (std::is_void_v<R>) {
            produce();
        } else {
            promise.addResult(produce());
        }
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

// Resumes the awaiting coroutine from the awaiting thread's event loop once `future` has
// finished; gives its value or throws its error. A future cancelled without a result throws a
// CanceledError, as there is nothing else to give.
template <class T>
class FutureAwaiter {
public:
    explicit FutureAwaiter(QFuture<T> future)
        : future_(std::move(future))
    {
    }

    bool await_ready() const noexcept { return future_.isFinished(); }

    void await_suspend(std::coroutine_handle<> awaiting) const
    {
        whenFinished(future_, [awaiting](const QFuture<T>&) { awaiting.resume(); });
    }

    T await_resume()
    {
        // Throws the operation's error, if any; it does not block, the future has finished.
        future_.waitForFinished();
        if constexpr (!std::is_void_v<T>) {
            if (future_.resultCount() == 0) {
                throw CanceledError();
            }
            return future_.result();
        }
    }

private:
    QFuture<T> future_;
};

template <class T, class Function>
struct ValueResult {
    using type = std::invoke_result_t<Function, T>;
};
template <class Function>
struct ValueResult<void, Function> {
    using type = std::invoke_result_t<Function>;
};

} // namespace cancelable_detail

// A running operation's result that can be awaited, chained and cancelled. It keeps the operation
// alive; `then`, `catchError` and `whenComplete` make futures that follow it, and co_await waits
// for it. Each continuation runs on the
// worker that attached it, from its event loop, once the operation has completed (also when it
// had completed already); any number may be attached. cancel() only calls the cancel action
// given by the creator (for an upload: completing it with a CanceledError); the Cancelable
// itself is unchanged.
//
// Do not cancel the future itself (QFuture::cancel): a cancelled future has no result to await.
template <class T>
class Cancelable {
public:
    template <class Operation>
        requires CompletableOperation<Operation, T>
    Cancelable(std::shared_ptr<Operation> operation, std::function<void()> cancelAction)
        : future_(operation->future())
        , isCompleted_([operation] { return operation->isCompleted(); })
        , cancelAction_(std::move(cancelAction))
    {
    }

    QFuture<T> future() const { return future_; }

    // The operation's completion state.
    bool isCompleted() const { return isCompleted_(); }

    // Calls the cancel action, once per call.
    void cancel() const
    {
        if (cancelAction_) {
            cancelAction_();
        }
    }

    // onValue(value) (onValue() for a Cancelable<void>) gives the result; an error of the
    // operation, or one thrown by onValue, is the result's error.
    template <class OnValue>
    auto then(OnValue onValue) const
    {
        using R = typename cancelable_detail::ValueResult<T, OnValue>::type;
        return continueWith<R>([onValue](QFuture<T> done, QPromise<R>& result) {
            cancelable_detail::settle(result, [&] {
                if constexpr (std::is_void_v<T>) {
                    done.waitForFinished();
                    return onValue();
                } else {
                    return onValue(done.result());
                }
            });
        });
    }

    // As then(onValue), but an error of the operation goes to onError(std::exception_ptr), which
    // gives the result instead.
    template <class OnValue, class OnError>
    auto then(OnValue onValue, OnError onError) const
    {
        using R = typename cancelable_detail::ValueResult<T, OnValue>::type;
        return continueWith<R>([onValue, onError](QFuture<T> done, QPromise<R>& result) {
            try {
                done.waitForFinished();
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                cancelable_detail::settle(result, [&] { return onError(error); });
                return;
            }
            cancelable_detail::settle(result, [&] {
                if constexpr (std::is_void_v<T>) {
                    return onValue();
                } else {
                    return onValue(done.result());
                }
            });
        });
    }

    // onError(std::exception_ptr) gives the result in place of an error; a value passes through.
    template <class OnError>
    QFuture<T> catchError(OnError onError) const
    {
        return continueWith<T>([onError](QFuture<T> done, QPromise<T>& result) {
            cancelable_detail::settle(result, [&] {
                try {
                    if constexpr (std::is_void_v<T>) {
                        done.waitForFinished();
                        return;
                    } else {
                        return done.result();
                    }
                } catch (...) {
                    return onError(std::current_exception());
                }
            });
        });
    }

    // Runs `action` on completion, either way; the result is the operation's own (an error thrown
    // by `action` replaces it).
    template <class Action>
    QFuture<T> whenComplete(Action action) const
    {
        return continueWith<T>([action](QFuture<T> done, QPromise<T>& result) {
            cancelable_detail::settle(result, [&] {
                action();
                if constexpr (std::is_void_v<T>) {
                    done.waitForFinished();
                } else {
                    return done.result();
                }
            });
        });
    }

    // co_await gives the value, or throws the operation's error.
    auto operator co_await() const noexcept { return cancelable_detail::FutureAwaiter<T>(future_); }

private:
    template <class R, class Continue>
    QFuture<R> continueWith(Continue next) const
    {
        auto result = std::make_shared<QPromise<R>>();
        result->start();
        QFuture<R> derived = result->future();
        cancelable_detail::whenFinished(future_, [result, next](QFuture<T> done) { next(done, *result); });
        return derived;
    }

    QFuture<T> future_;
    std::function<bool()> isCompleted_;
    std::function<void()> cancelAction_;
};
