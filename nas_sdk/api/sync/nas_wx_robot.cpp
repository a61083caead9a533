/*
 * Fetches pages of saved messages and deletes messages by id. The page request is built by hand
 * and passed to OffThreadEnvelope, as its answer may be long; the deletion is an ordinary NasHttp
 * post whose answer is read as text.
 */
#include "nas_sdk/api/sync/nas_wx_robot.h"

#include "nas_sdk/network/off_thread_envelope.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <utility>

using Json = NasHttp::Json;

QCoro::Task<SdkResponse<SdkTotalList<SdkWxMsgListItem>>> NasWxRobot::getWxMsgList(int page, int size)
{
    NasRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/zuvevo/getList");
    request.query = Json {{"page", page}, {"size", size}, {"type", "all"}};
    return OffThreadEnvelope::request(std::move(request), SdkMappers::totalList<SdkWxMsgListItem>);
}

QCoro::Task<SdkDummyResponse> NasWxRobot::removeMsg(const QList<qint64>& msgIds)
{
    return NasHttp::post(QStringLiteral("/zuvevo/removeMsg"), Json::object(), Json {{"msg_idL", RequestBody::idList(msgIds)}},
        SdkMappers::text);
}
