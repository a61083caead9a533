/*
 * Simulates long-running operations as lists of steps that fall due at a fixed interval after the
 * task's start. Nothing runs in the background: advance() performs the due steps in the caller's
 * thread and sets an end time once a task has completed or failed; cancel() sets it early. A task
 * without an end time counts as running. Ended tasks can still be looked up by id, and their
 * reports no longer change with time.
 */
#include "tests/support/fake_device/device_task_book.h"

#include <algorithm>

using Json = nlohmann::ordered_json;

std::string DeviceTaskBook::start(Kind kind, std::vector<std::string> paths, std::vector<Step> steps, std::int64_t nowMs)
{
    const std::string id = "task-" + std::to_string(++lastId_);
    Task task;
    task.kind = std::move(kind);
    task.paths = std::move(paths);
    task.steps = std::move(steps);
    task.startMs = nowMs;
    // A requested failure hits one task only, so it is cleared at once. It replaces the first
    // step's work, which therefore never runs; a task without steps gets an empty one to carry the
    // failure.
    if (failNext_.has_value()) {
        const std::string label = *failNext_;
        failNext_.reset();
        if (task.steps.empty()) {
            task.steps.push_back({});
        }
        task.steps.front().work = [label]() -> std::optional<std::string> { return label; };
    }
    tasks_.emplace(id, std::move(task));
    return id;
}

void DeviceTaskBook::advance(std::int64_t nowMs)
{
    for (auto& [id, task] : tasks_) {
        if (task.endMs.has_value()) {
            continue;
        }
        // With an interval of 100 ms, 250 ms after the start 2 steps are due. A time before the
        // start is raised to 0, since a negative count would turn into a huge unsigned one.
        const auto due = static_cast<std::size_t>(std::max<std::int64_t>(0, (nowMs - task.startMs) / stepMs_));
        while (task.done < task.steps.size() && task.done < due) {
            const Step& step = task.steps[task.done];
            std::optional<std::string> failure = step.work ? step.work() : std::nullopt;
            // Counted before the failure check, so a failed step is included in the finished
            // number, but its bytes are not.
            ++task.done;
            if (failure.has_value()) {
                task.failure = std::move(failure);
                break;
            }
            task.bytesDone += step.bytes;
        }
        if (task.failure.has_value() || task.done == task.steps.size()) {
            // The end is computed from the steps done, not from the current time, so a late call
            // does not stretch the task: 3 steps of 100 ms from 1,000 end at 1,300. A task without
            // steps ends at its start time.
            task.endMs = task.startMs + static_cast<std::int64_t>(task.done) * stepMs_;
        }
    }
}

Json DeviceTaskBook::detailOf(const std::string& id, const Task& task, std::int64_t nowMs) const
{
    const std::int64_t total = static_cast<std::int64_t>(task.steps.size());
    const std::int64_t done = static_cast<std::int64_t>(task.done);
    const bool finished = task.endMs.has_value() && !task.failure.has_value() && !task.cancelled;
    // At least 1 ms, so the rate below never divides by zero. An ended task uses its end time,
    // which keeps its rate fixed.
    const std::int64_t elapsedMs = std::max<std::int64_t>(1, task.endMs.value_or(nowMs) - task.startMs);
    Json detail = Json::object();
    detail["task_id"] = id;
    detail["type"] = task.kind.type;
    detail["status"] = !task.failure.has_value();
    detail["msg"] = "";
    detail["msg_label"] = task.failure.value_or("");
    detail["bNeedCancel"] = task.cancelled;
    detail["byteRateKilo"] = static_cast<double>(task.bytesDone) / 1024.0 / (static_cast<double>(elapsedMs) / 1000.0);
    detail["total_num"] = total;
    detail["finish_num"] = done;
    detail["action"] = finished ? "Finished" : task.kind.running;
    // Whole percent, rounded down: 1 of 3 steps gives 33. Without steps there is nothing to divide
    // by, so it jumps from 0 to 100.
    detail["progress"] = total == 0 ? (finished ? 100 : 0) : done * 100 / total;
    detail["finished"] = finished ? 1 : 0;
    detail["path"] = task.paths.empty() ? std::string() : task.paths.front();
    detail["pathL_sub"] = task.paths;
    return detail;
}

std::optional<Json> DeviceTaskBook::detail(const std::string& id, std::int64_t nowMs) const
{
    const auto found = tasks_.find(id);
    if (found == tasks_.end()) {
        return std::nullopt;
    }
    return detailOf(id, found->second, nowMs);
}

Json DeviceTaskBook::running(std::int64_t nowMs) const
{
    Json list = Json::array();
    for (const auto& [id, task] : tasks_) {
        if (!task.endMs.has_value()) {
            list.push_back(detailOf(id, task, nowMs));
        }
    }
    return list;
}

bool DeviceTaskBook::cancel(const std::string& id)
{
    const auto found = tasks_.find(id);
    if (found == tasks_.end() || found->second.endMs.has_value()) {
        return false;
    }
    Task& task = found->second;
    task.cancelled = true;
    // Steps already done are not undone. Setting the end time makes advance() skip the task, so
    // the remaining steps never run.
    task.endMs = task.startMs + static_cast<std::int64_t>(task.done) * stepMs_;
    return true;
}

bool DeviceTaskBook::anyRunning() const
{
    return std::any_of(tasks_.begin(), tasks_.end(), [](const auto& entry) { return !entry.second.endMs.has_value(); });
}
