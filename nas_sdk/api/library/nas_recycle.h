#pragma once

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

// The device's recycle bin ("/recycle"). Items are named by their `recycle_id`.
class NasRecycle {
public:
    NasRecycle() = delete;

    static QCoro::Task<SdkResponse<SdkTotalList<SdkRecycleAllItem>>> getAll(int page, int size);
    // Puts the items back into the folder `dstDir`.
    static QCoro::Task<SdkDummyResponse> restore(const QString& dstDir, const QList<qint64>& ids);
    // Deletes the items for good.
    static QCoro::Task<SdkDummyResponse> remove(const QList<qint64>& ids);
    // Empties the bin.
    static QCoro::Task<SdkDummyResponse> clearAll();
};
