#pragma once

// Helpers of tests that drive event loops and background workers.

#include "tests/support/event_drain.h"

#include "nas_sdk/worker/worker_thread.h"
#include "tests/support/event_drain.h"

#include <QCoreApplication>
#include <QEvent>

#include <exception>
#include <future>

// Runs `function` on `worker` and waits for its result (the calling thread blocks meanwhile).
template <class Function>
auto runOnWorker(WorkerThread& worker, Function function) -> decltype(function())
{
    using Result = decltype(function());
    std::promise<Result> promise;
    std::future<Result> result = promise.get_future();
    worker.invoke([&] {
        try {
            if constexpr (std::is_void_v<Result>) {
                function();
                promise.set_value();
            } else {
                promise.set_value(function());
            }
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });
    return result.get();
}
