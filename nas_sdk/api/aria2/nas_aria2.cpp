/*
 * Turns each downloader operation into one request to the device and names the mapper that reads
 * its data. Control calls are GETs that share two helpers, one with the gid as query and one with
 * an empty query. Creating and retrying are POSTs with a JSON body and an empty query. The task
 * list alone goes through OffThreadEnvelope instead of NasHttp. No state is kept between calls.
 */
#include "nas_sdk/api/aria2/nas_aria2.h"

#include "nas_sdk/network/off_thread_envelope.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

using Json = NasHttp::Json;

namespace {

// A whole list in one page: the page has room for more tasks than the downloader keeps.
constexpr int wholeListPageSize = 9999;

// Not a coroutine itself: it passes on the task that NasHttp::get returns, and the caller awaits
// that.
QCoro::Task<SdkDummyResponse> getWithGid(const QString& path, const QString& gid)
{
    return NasHttp::get(path, Json {{"gid", gid.toStdString()}}, SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> getPlain(const QString& path)
{
    return NasHttp::get(path, Json::object(), SdkMappers::text);
}

} // namespace

QCoro::Task<SdkResponse<SdkTotalList<SdkAria2ListItem>>> NasAria2::getAria2List(const QString& type)
{
    NasRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/aria2/getList");
    // One request is made and no further page is fetched, so the size has to cover the whole list.
    // The type is sent as given, without a check.
    request.query = Json {{"page", 0}, {"size", wholeListPageSize}, {"type", type.toStdString()}};
    return OffThreadEnvelope::request(std::move(request), SdkMappers::totalList<SdkAria2ListItem>);
}

QCoro::Task<SdkResponse<QList<SdkAria2CreateTaskBackResultData>>> NasAria2::createTasks(const QString& uname,
    const QStringList& uris)
{
    // Created as an array explicitly: a default Json is null, so an empty uris would otherwise
    // send null instead of []. The loop keeps the order of the links.
    Json links = Json::array();
    for (const QString& uri : uris) {
        links.push_back(uri.toStdString());
    }
    Json body {{"uname", uname.toStdString()}, {"uris", std::move(links)}};
    return NasHttp::post(QStringLiteral("/aria2/createTasks"), Json::object(), std::move(body),
        &SdkAria2CreateTaskBackResultData::getTaskResultList);
}

QCoro::Task<SdkResponse<SdkPikpakCreateResultData>> NasAria2::createPikpakTask(const QString& uname,
    const PikpakTask& task)
{
    Json body {{"uname", uname.toStdString()}};
    // An unset source is left out of the body rather than sent as null. A set but empty text is
    // still sent, and nothing here stops both sources from being set.
    if (task.dlink) {
        body["dlink"] = task.dlink->toStdString();
    }
    if (task.torrentsBase64) {
        body["torrents_base64"] = task.torrentsBase64->toStdString();
    }
    // Sent in either case, so the body states false explicitly.
    body["force"] = task.force;
    return NasHttp::post(QStringLiteral("/aria2/createPikPakTasks"), Json::object(), std::move(body),
        SdkMappers::record<SdkPikpakCreateResultData>);
}

QCoro::Task<SdkResponse<SdkAria2RetryDownloadTaskData>> NasAria2::retryDownloadTask(const QString& uname,
    const QString& gid)
{
    Json body {{"uname", uname.toStdString()}, {"gid", gid.toStdString()}};
    return NasHttp::post(QStringLiteral("/aria2/retryDownloadTask"), Json::object(), std::move(body),
        SdkMappers::record<SdkAria2RetryDownloadTaskData>);
}

QCoro::Task<SdkDummyResponse> NasAria2::pause(const QString& gid)
{
    return getWithGid(QStringLiteral("/aria2/pause"), gid);
}

QCoro::Task<SdkDummyResponse> NasAria2::unpause(const QString& gid)
{
    return getWithGid(QStringLiteral("/aria2/unpause"), gid);
}

// The task's state is not checked here; the caller has to choose between this call and
// removeDownloadResult by the list the task is in.
QCoro::Task<SdkDummyResponse> NasAria2::remove(const QString& gid)
{
    return getWithGid(QStringLiteral("/aria2/remove"), gid);
}

QCoro::Task<SdkDummyResponse> NasAria2::removeDownloadResult(const QString& gid)
{
    return getWithGid(QStringLiteral("/aria2/removeDownloadResult"), gid);
}

QCoro::Task<SdkDummyResponse> NasAria2::pauseAll()
{
    return getPlain(QStringLiteral("/aria2/pauseAll"));
}

QCoro::Task<SdkDummyResponse> NasAria2::unpauseAll()
{
    return getPlain(QStringLiteral("/aria2/unpauseAll"));
}

QCoro::Task<SdkDummyResponse> NasAria2::purgeDownloadResult()
{
    return getPlain(QStringLiteral("/aria2/purgeDownloadResult"));
}
