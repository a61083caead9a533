#pragma once

class FakeDevice;

// The device tasks of the fake device: GET "/task/getTempTaskDetail?task=<id>" (one task's
// state; "MSG_NOTFOUND" for an unknown id), "/task/cancelTempTask?task=<id>" (stops the task
// after its current step) and "/task/getOperationTaskList" (the tasks still running).
namespace DeviceTaskEndpoints {
void addTo(FakeDevice& device);
} // namespace DeviceTaskEndpoints
