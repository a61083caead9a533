/*
 * Builds lists of USB partition and operation task records from JSON arrays, and reads a task's
 * paths and log text. The records keep their JSON map and look values up by key at each call, so
 * nothing is cached here.
 */
#include "nas_sdk/struct/sdk_storage_records.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_list_readers.h"

using Json = SdkObject::Json;

// Keeps a record for non-map elements too, so the positions in the result match those in `list`.
QList<SdkFileUsbPart> SdkFileUsbPart::getPartList(const Json& list)
{
    return SdkListReaders::everyElement<SdkFileUsbPart>(list);
}

// Unlike getPartList(), this drops elements that are no maps, so the result can be shorter than
// `list` and its indexes may differ.
QList<SdkFormattingInfo> SdkFormattingInfo::getOperationTaskList(const Json& list)
{
    return SdkListReaders::mapElements<SdkFormattingInfo>(list);
}

QStringList SdkFormattingInfo::pathL() const
{
    QStringList paths;
    const Json* list = find("pathL_sub");
    // A missing `pathL_sub` and one that is no array both give an empty list, so callers can't
    // tell them from an empty array.
    if (list == nullptr || !list->is_array()) {
        return paths;
    }
    paths.reserve(static_cast<qsizetype>(list->size()));
    for (const auto& element : *list) {
        paths.append(JsonText::textOf(element));
    }
    return paths;
}

QString SdkFormattingInfo::toString() const
{
    return QStringLiteral("status:") + (getBool("status") ? QStringLiteral("true") : QStringLiteral("false"))
           + QStringLiteral(", taskId:") + getString("task_id") + QStringLiteral(", progress:")
           + QString::number(getInt("progress")) + QStringLiteral(", msg:") + getString("msg")
           + QStringLiteral(", finished:") + QString::number(getInt("finished")) + QStringLiteral(", total_num:")
           + QString::number(getInt("total_num")) + QStringLiteral(", byteRateKilo:")
           + QString::fromStdString(JsonText::realText(getDouble("byteRateKilo"))) + QStringLiteral(", finish_num:")
           + QString::number(getInt("finish_num"));
}
