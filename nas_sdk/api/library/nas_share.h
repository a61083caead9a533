#pragma once

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

// The folders shared between the device's users ("/share"). Folders are named by their
// `absolute_path`.
class NasShare {
public:
    NasShare() = delete;

    static QCoro::Task<SdkDummyResponse> addToShare(const QString& path);
    static QCoro::Task<SdkDummyResponse> removeFromShare(const QString& path);
    static QCoro::Task<SdkResponse<QList<SdkShareListItem>>> getShareFileList(int page, int size);
};
