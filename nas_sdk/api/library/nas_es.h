#pragma once

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <QCoro/QCoroTask>

#include <QString>

// The device's file search ("/es").
class NasES {
public:
    NasES() = delete;

    // Pages of 50 hits for `q` over the whole device (from "/"), newest first; `page` counts
    // from 0. The query is written to the info log before it is sent.
    static QCoro::Task<SdkResponse<SdkTotalList<SdkSearchFileItem>>> file(const QString& q, int page);
};
