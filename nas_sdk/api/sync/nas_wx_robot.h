#pragma once

#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_sync_records.h"
#include "nas_sdk/struct/sdk_total_list.h"

#include <QCoro/QCoroTask>
#include <QList>

// The device's chat assistant ("/zuvevo"): a robot that saves the chat messages forwarded to it
// (texts, pictures, videos, files, voice notes, links, locations) on the device.
class NasWxRobot {
public:
    NasWxRobot() = delete;

    // One page of the saved messages, pages counted from 0; the answer is read off the
    // worker's event loop, since callers may ask for every message at once.
    static QCoro::Task<SdkResponse<SdkTotalList<SdkWxMsgListItem>>> getWxMsgList(int page, int size);
    // Deletes the messages with these `itemid`s.
    static QCoro::Task<SdkDummyResponse> removeMsg(const QList<qint64>& msgIds);
};
