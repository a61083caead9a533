#pragma once

#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_storage_records.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

// The device's long-running operation tasks ("/task": copy, move, delete, unzip, format ...).
// A task is named by the `task_id` text that started it.
class NasTask {
public:
    NasTask() = delete;

    // The state of one task; its data is written to the info log before it is read.
    static QCoro::Task<SdkResponse<SdkFormattingInfo>> getTempTaskDetail(const QString& task);
    static QCoro::Task<SdkResponse<QList<SdkFormattingInfo>>> getOperationTaskList();
    static QCoro::Task<SdkDummyResponse> cancelTask(const QString& task);
};
