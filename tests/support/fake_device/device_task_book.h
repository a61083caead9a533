#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The device's long-running operations (copy, move, delete, unpack) as "/task" reports them.
// A task is a list of steps, one per entry it works on; one step falls due every step time of
// the device's clock after the task started, and runs when the task is next looked at (any
// request of the file endpoints moves the book forward first). Not thread-safe: its owner
// serialises every call.
class DeviceTaskBook {
public:
    // One unit of work; gives the text shown when it fails, none when it worked.
    struct Step {
        std::function<std::optional<std::string>()> work;
        std::int64_t bytes = 0; // what it moves, for the rate
    };
    struct Kind {
        std::string type;    // "COPY", "MOVE", "RM", "UNZIP"
        std::string running; // the action while it runs: "Copying", "Moving", "Deleting", "Unzipping"
    };
    static Kind copying() { return {"COPY", "Copying"}; }
    static Kind moving() { return {"MOVE", "Moving"}; }
    static Kind deleting() { return {"RM", "Deleting"}; }
    static Kind unzipping() { return {"UNZIP", "Unzipping"}; }

    // Starts a task at `nowMs`; answers its id.
    std::string start(Kind kind, std::vector<std::string> paths, std::vector<Step> steps, std::int64_t nowMs);

    // Runs every step that fell due by `nowMs`.
    void advance(std::int64_t nowMs);

    // The detail of a task as "/task/getTempTaskDetail" answers it; none for an unknown id.
    std::optional<nlohmann::ordered_json> detail(const std::string& id, std::int64_t nowMs) const;
    // The tasks still running, as "/task/getOperationTaskList" lists them.
    nlohmann::ordered_json running(std::int64_t nowMs) const;
    // Asks a task to stop after the step under way; false for an unknown or ended task.
    bool cancel(const std::string& id);

    // How long one step takes (1 s unless set).
    void setStepMs(std::int64_t stepMs) { stepMs_ = stepMs < 1 ? 1 : stepMs; }
    std::int64_t stepMs() const { return stepMs_; }
    // The next task that starts fails at its first step with this label.
    void failNextTask(std::string label) { failNext_ = std::move(label); }
    bool anyRunning() const;

private:
    struct Task {
        Kind kind;
        std::vector<std::string> paths;
        std::vector<Step> steps;
        std::int64_t startMs = 0;
        std::size_t done = 0;
        std::int64_t bytesDone = 0;
        bool cancelled = false;
        std::optional<std::string> failure;
        std::optional<std::int64_t> endMs;
    };
    nlohmann::ordered_json detailOf(const std::string& id, const Task& task, std::int64_t nowMs) const;

    std::map<std::string, Task> tasks_;
    std::uint64_t lastId_ = 0;
    std::int64_t stepMs_ = 1000;
    std::optional<std::string> failNext_;
};
