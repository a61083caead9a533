/*
 * Runs one probe and then a pause as a single executor job, so the executor counts as running
 * until the pause is over.
 */
#include "nas_sdk/network/reprobe_runner.h"

#include "nas_sdk/network/server_manager_client.h"
#include "nas_sdk/util/worker_context.h"

#include <memory>

ReprobeRunner::ReprobeRunner()
    : pause_(WorkerContext::current().clock())
    , executor_(Executor::VoidJob([this] { return probeThenPause(); }))
{
}

void ReprobeRunner::request()
{
    executor_.run();
}

QCoro::Task<> ReprobeRunner::probeThenPause()
{
    ClockPause& pause = pause_;
    // Holding the pointer keeps this client alive until its probe has finished.
    const std::shared_ptr<ServerManagerClient> serverManager = ServerManagerClient::current();
    co_await serverManager->reprobe();
    co_await pause.wait(pauseAfterProbe);
}
