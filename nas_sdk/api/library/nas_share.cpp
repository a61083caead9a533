/*
 * Adds folders to the shared list, removes them and reads the list page by page. The two changes
 * post just a path and map the answer as text; the listing has a mapper of its own.
 */
#include "nas_sdk/api/library/nas_share.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

namespace {

// Passed to NasHttp::get as the mapper, it lets SdkShareListItem itself turn the answer's data
// into the list.
struct ShareList {
    QList<SdkShareListItem> operator()(const NasHttp::Json& data) const { return SdkShareListItem::getListList(data); }
};

} // namespace

QCoro::Task<SdkDummyResponse> NasShare::addToShare(const QString& path)
{
    return NasHttp::post(QStringLiteral("/share/addToShare"), NasHttp::Json::object(),
        NasHttp::Json {{"path", path.toStdString()}}, SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasShare::removeFromShare(const QString& path)
{
    return NasHttp::post(QStringLiteral("/share/removeFromShare"), NasHttp::Json::object(),
        NasHttp::Json {{"path", path.toStdString()}}, SdkMappers::text);
}

// page and size go to the device unchecked and unchanged.
QCoro::Task<SdkResponse<QList<SdkShareListItem>>> NasShare::getShareFileList(int page, int size)
{
    return NasHttp::get(
        QStringLiteral("/share/getShareList"), NasHttp::Json {{"page", page}, {"size", size}}, ShareList {});
}
