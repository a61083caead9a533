/*
 * Lists, restores and deletes recycle bin entries, each call being one request whose task is
 * handed straight back. Restoring and deleting name their entries by id in a POST body, while
 * listing and emptying are GETs.
 */
#include "nas_sdk/api/library/nas_recycle.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/struct/sdk_mappers.h"

namespace {

} // namespace

QCoro::Task<SdkResponse<SdkTotalList<SdkRecycleAllItem>>> NasRecycle::getAll(int page, int size)
{
    return NasHttp::get(QStringLiteral("/recycle/getAll"), NasHttp::Json {{"page", page}, {"size", size}},
        SdkMappers::totalList<SdkRecycleAllItem>);
}

// Both arguments are copied into the body before the call returns, so the references need not
// outlive it.
QCoro::Task<SdkDummyResponse> NasRecycle::restore(const QString& dstDir, const QList<qint64>& ids)
{
    NasHttp::Json body {{"dst_dir", dstDir.toStdString()}, {"recycle_idL", RequestBody::idList(ids)}};
    return NasHttp::post(
        QStringLiteral("/recycle/restore"), NasHttp::Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasRecycle::remove(const QList<qint64>& ids)
{
    NasHttp::Json body {{"recycle_idL", RequestBody::idList(ids)}};
    return NasHttp::post(QStringLiteral("/recycle/rm"), NasHttp::Json::object(), std::move(body), SdkMappers::text);
}

// Takes no ids and sends no parameters: the request by itself covers the whole bin, so any
// confirmation belongs in the caller.
QCoro::Task<SdkDummyResponse> NasRecycle::clearAll()
{
    return NasHttp::get(QStringLiteral("/recycle/clearAll"), NasHttp::Json::object(), SdkMappers::text);
}
