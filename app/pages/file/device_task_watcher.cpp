/*
 * Polls the device in a coroutine loop and turns each answer into either an ending or fresh
 * figures. A cycle runs in a fixed order: ask for the detail, look for failure and cancellation,
 * hand the figures to apply(), look for the finish, wait, then look at the stop flags. cancel() is
 * a second coroutine that runs beside watch() and reaches it only through cancelAccepted_. Both
 * test a life ticket after every wait before they touch the object again.
 */
#include "app/pages/file/device_task_watcher.h"

#include "app/util/clock_wait.h"
#include "nas_core/error/error_extension.h"
#include "nas_sdk/api/library/nas_task.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/format_status.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_task/controller/task_file_opt_sdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr std::chrono::seconds kCycle {1};

// The type test comes first, so text or a missing number gives 0. Infinity and NaN fail isfinite
// and a negative rate fails the comparison: -5 gives 0, 12.5 stays 12.5.
double rateOf(const SdkFormattingInfo& detail)
{
    const auto value = detail.get("byteRateKilo");
    if (!value.is_number()) {
        return 0.0;
    }
    const double rate = value.get<double>();
    return std::isfinite(rate) && rate > 0.0 ? rate : 0.0;
}

int clampedInt(qint64 value, qint64 low, qint64 high)
{
    // Clamps in 64 bits and narrows afterwards, so a huge progress becomes 100 instead of
    // wrapping. std::clamp needs low <= high, which the inner max ensures.
    return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}

} // namespace

DeviceTaskWatcher::DeviceTaskWatcher(QString taskId, Kind kind, Services services, QObject* parent)
    : QObject(parent)
    , taskId_(std::move(taskId))
    , kind_(kind)
    , services_(std::move(services))
{
    // Filled in once here so that watch() and cancel() can call both functions without testing
    // them.
    if (!services_.detail) {
        services_.detail = [](QString id) { return NasTask::getTempTaskDetail(id); };
    }
    if (!services_.cancel) {
        services_.cancel = [](QString id) { return NasTask::cancelTask(id); };
    }
}

DeviceTaskWatcher::Figures DeviceTaskWatcher::figuresOf(const SdkFormattingInfo& detail, Kind kind)
{
    const qint64 total = std::max<qint64>(0, detail.getInt("total_num"));
    const int finished = clampedInt(detail.getInt("finish_num"), 0, total);
    Figures figures;
    figures.progress = clampedInt(detail.getInt("progress"), 0, 100);
    figures.rateKilo = rateOf(detail);
    // A move counts the files done, the other kinds the files left. With 4 of 10 finished a move
    // gives 4 and a copy 6; a reported 12 of 10 is first cut to 10, so a copy shows 0 and not -2.
    figures.files = kind == Kind::move ? finished : static_cast<int>(total - finished);
    return figures;
}

void DeviceTaskWatcher::apply(const SdkFormattingInfo& detail)
{
    TaskFileOptSdk* figures = services_.figures.get();
    if (figures == nullptr || kind_ == Kind::unzip) {
        return;
    }
    const Figures read = figuresOf(detail, kind_);
    const FormatStatus stage = formatStatusFrom(detail.getString("action"));
    switch (kind_) {
    case Kind::copy:
        figures->rate.set(read.rateKilo);
        figures->remainingFiles.set(read.files);
        // Progress is taken only in the copying stage; in other stages the dialog keeps the last
        // value while rate and files still change.
        if (stage == FormatStatus::copying) {
            figures->progress.set(read.progress);
        }
        break;
    case Kind::move:
        figures->rate.set(read.rateKilo);
        figures->remainingFiles.set(read.files);
        if (stage == FormatStatus::moving) {
            figures->progress.set(read.progress);
            Log::i(QStringLiteral("move progress: %1").arg(read.progress));
        }
        break;
    case Kind::remove:
        // A removal has no stage test and leaves the rate untouched.
        figures->remainingFiles.set(read.files);
        figures->progress.set(read.progress);
        break;
    case Kind::unzip:
        break;
    }
}

QCoro::Task<DeviceTaskWatcher::Outcome> DeviceTaskWatcher::watch()
{
    // The ticket lives in the coroutine's frame, so it can still be asked when the watcher was
    // destroyed during a co_await. No member may be used after a wait until it was checked.
    const LifeGuard::Ticket alive = guard_.ticket();
    Clock& clock = services_.clock != nullptr ? *services_.clock : WorkerContext::current().clock();
    for (;;) {
        auto asking = services_.detail(taskId_);
        const auto answer = co_await std::move(asking);
        if (!alive) {
            co_return Outcome {Ending::cancelled, {}};
        }
        // The request's own status comes first; the "status" inside the detail, tested next, is
        // that of the task.
        if (!answer.status) {
            co_return Outcome {Ending::failed, ErrorExtension::getErrorCode(answer.msg)};
        }
        const SdkFormattingInfo& detail = answer.data;
        if (!detail.getBool("status")) {
            QString label = detail.getString("msg_label");
            if (label.isEmpty()) {
                label = ErrorExtension::getErrorCode(detail.getString("msg"));
            }
            co_return Outcome {Ending::failed, label};
        }
        Log::i(QStringLiteral("device task %1 bNeedCancel: %2").arg(taskId_).arg(detail.getBool("bNeedCancel")));
        if (detail.getBool("bNeedCancel") || cancelAccepted_) {
            co_return Outcome {Ending::cancelled, {}};
        }
        // Comes before the finish test so that the last answer's figures are written too.
        apply(detail);
        if (formatStatusFrom(detail.getString("action")) == FormatStatus::finished) {
            co_return Outcome {Ending::finished, {}};
        }
        auto waiting = clockWait(clock, kCycle);
        co_await std::move(waiting);
        if (!alive) {
            co_return Outcome {Ending::cancelled, {}};
        }
        // Tested before the cancel flag, so a task both backgrounded and cancelled during the wait
        // ends as backgrounded.
        if (services_.figures != nullptr && kind_ != Kind::unzip && services_.figures->stopWatching) {
            co_return Outcome {Ending::backgrounded, {}};
        }
        if (cancelAccepted_) {
            co_return Outcome {Ending::cancelled, {}};
        }
    }
}

QCoro::Task<bool> DeviceTaskWatcher::cancel()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto asking = services_.cancel(taskId_);
    const auto answer = co_await std::move(asking);
    // With the watcher gone the answer is dropped unread, so this false says nothing about what
    // the device decided.
    if (!alive) {
        co_return false;
    }
    if (answer.status) {
        // Only sets the flag; watch() ends at its next test of it. After a refusal the following
        // simply goes on.
        cancelAccepted_ = true;
    } else {
        Log::e(QStringLiteral("cancel of device task %1 refused: %2").arg(taskId_, answer.msg));
    }
    co_return answer.status;
}
