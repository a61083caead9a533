#pragma once

#include "nas_sdk/worker/message_traits.h"
#include "nas_sdk/worker/service_answer.h"
#include "nas_sdk/worker/worker_isolate.h"

#include <any>

// A service that answers a closed set of requests `Requests` (a std::variant of request types):
// `Service` (the class deriving from this) gives `QCoro::Task<R::Reply> handle(R)` for every
// request type R of the set. Registration, the hook and RunTask stay WorkerIsolate's.
template <class Service, class Requests>
class ServiceIsolate : public WorkerIsolate {
public:
    using Replies = ReplySet<Requests>;
    using WorkerIsolate::WorkerIsolate;
    using WorkerIsolate::handle;

    void onMessage(const PortMessage& message) override
    {
        if (const auto* task = std::any_cast<WorkerTask<Requests>>(&message)) {
            answerService(static_cast<Service&>(*this), *task, placeOf("handle"), inFlight());
            return;
        }
        WorkerIsolate::onMessage(message);
    }
};
