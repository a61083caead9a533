/*
 * Looks up, lists and cancels the device's operation tasks, each with one GET. The calls are plain
 * functions, not coroutines: the query is built from the borrowed text before the client's task is
 * returned, and a mapper goes along to turn the answer's data into records.
 */
#include "nas_sdk/api/library/nas_task.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_mappers.h"

namespace {

NasHttp::Json taskQuery(const QString& task)
{
    return NasHttp::Json {{"task", task.toStdString()}};
}

// Redacts before truncating, because redaction needs whole JSON and not a cut text. Logging comes
// first, so the data is in the log even if the record's constructor throws.
struct LoggedTaskDetail {
    SdkFormattingInfo operator()(const NasHttp::Json& data) const
    {
        Log::i(LogForm::truncated(JsonText::textOf(Redaction::redact(data))));
        return SdkFormattingInfo(data);
    }
};

struct OperationTaskList {
    QList<SdkFormattingInfo> operator()(const NasHttp::Json& data) const
    {
        return SdkFormattingInfo::getOperationTaskList(data);
    }
};

} // namespace

QCoro::Task<SdkResponse<SdkFormattingInfo>> NasTask::getTempTaskDetail(const QString& task)
{
    return NasHttp::get(QStringLiteral("/task/getTempTaskDetail"), taskQuery(task), LoggedTaskDetail {});
}

QCoro::Task<SdkResponse<QList<SdkFormattingInfo>>> NasTask::getOperationTaskList()
{
    return NasHttp::get(QStringLiteral("/task/getOperationTaskList"), NasHttp::Json::object(), OperationTaskList {});
}

QCoro::Task<SdkDummyResponse> NasTask::cancelTask(const QString& task)
{
    return NasHttp::get(QStringLiteral("/task/cancelTempTask"), taskQuery(task), SdkMappers::text);
}
