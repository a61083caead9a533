#pragma once

#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace time_limit_detail {

template <class T>
QCoro::Task<> deliver(QCoro::Task<T> task, std::shared_ptr<Completer<std::optional<T>>> outcome)
{
    T value = co_await std::move(task);
    outcome->complete(std::optional<T>(std::move(value)));
}

} // namespace time_limit_detail

// The result of `task`, or nothing when it has not ended within `limit` on the calling worker's
// clock. A task that overruns goes on to its end; its result is dropped. Tasks whose failures
// are values only (an exception would leave the wait to the limit).
template <class T>
QCoro::Task<std::optional<T>> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto outcome = std::make_shared<Completer<std::optional<T>>>();
    const std::unique_ptr<ClockTimer> timer =
        WorkerContext::current().clock().singleShot(limit, [outcome] { outcome->complete(std::optional<T>()); });
    time_limit_detail::deliver(std::move(task), outcome);
    QFuture<std::optional<T>> ending = outcome->future();
    std::optional<T> result = co_await std::move(ending);
    co_return result;
}
