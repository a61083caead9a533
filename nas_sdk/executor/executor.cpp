#include "nas_sdk/executor/executor.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_sdk/executor/error_text.h"
#include "nas_sdk/util/type_name.h"

#include <QTimer>

#include <algorithm>
#include <exception>
#include <typeinfo>

namespace {

// Keeps the job in the coroutine frame, so that its captures outlive the call.
QCoro::Task<std::optional<bool>> runVoidJob(Executor::VoidJob job)
{
    co_await job();
    co_return std::nullopt;
}

} // namespace

Executor::Executor(Job job)
    : job_(std::move(job))
    , clock_(WorkerContext::current().clock())
{
}

Executor::Executor(VoidJob job)
    : Executor(job ? Job([job] { return runVoidJob(job); }) : Job())
{
}

Executor::~Executor() = default;

QCoro::Task<std::optional<bool>> Executor::execute()
{
    co_return std::nullopt;
}

void Executor::logError(const QString& text) const
{
    Log::e(text);
}

QCoro::Task<> Executor::run()
{
    // The check and the start happen without yielding: the event loop makes them atomic.
    if (isRunning()) {
        rerunRequested_ = true;
        co_return;
    }
    rerunRequested_ = false;
    running_ = true;
    const std::weak_ptr<const bool> alive = alive_;
    const QString where = QStringLiteral("at %1::run").arg(typeName(typeid(*this)));

    const Result result = co_await runJob(job_);

    if (alive.expired()) {
        if (result.outcome == Outcome::failed) {
            Log::e(QStringLiteral("Executor error: ") + result.error + QLatin1Char(' ') + where);
        }
        co_return;
    }
    running_ = false;
    if (result.outcome == Outcome::failed) {
        logError(QStringLiteral("Executor error: ") + result.error + QLatin1Char(' ') + where);
        scheduleRetry();
        co_return;
    }
    nextBackoff_ = firstBackoff;
    if (rerunRequested_ || result.outcome == Outcome::rerun) {
        scheduleRerun();
    }
}

QCoro::Task<Executor::Result> Executor::runJob(Job job)
{
    // Only this call reads the executor; after the first suspension the frame holds the job.
    try {
        QCoro::Task<std::optional<bool>> running = job ? job() : execute();
        const std::optional<bool> answer = co_await running;
        co_return Result {answer == false ? Outcome::rerun : Outcome::done, {}};
    } catch (...) {
        co_return Result {Outcome::failed, errorText(std::current_exception())};
    }
}

void Executor::scheduleRerun()
{
    QTimer::singleShot(0, &rerunContext_, [this] { run(); });
}

void Executor::scheduleRetry()
{
    retryPending_ = true;
    if (!retryTimer_) {
        // Made once and restarted: a new timer would replace the one whose callback is running.
        retryTimer_ = clock_.createTimer();
        retryTimer_->setCallback([this] {
            retryPending_ = false;
            run();
        });
    }
    retryTimer_->start(nextBackoff_, false);
    nextBackoff_ = std::min(nextBackoff_ * 2, maxBackoff);
}
