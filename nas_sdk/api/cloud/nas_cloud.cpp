/*
 * Builds the requests of the cloud-drive service and pairs each with the mapper for its data. The
 * place of panType depends on the endpoint: it is in the query for account, sign-in, folder, file,
 * download and task-list calls, and in the body for panInit, panLogout, clearTakes and the start,
 * stop and remove calls. Moving it from one to the other changes the request the device sees.
 * Calls that answer with plain text go through postForText(). No state is kept between calls.
 */
#include "nas_sdk/api/cloud/nas_cloud.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <utility>

namespace {

using Json = NasHttp::Json;

// A namespace-scope object, so getFileInfo() must not be called from another source file's static
// initialiser, where this may not be constructed yet.
const QString mobile139 = QStringLiteral("Mobile139");

// Converts through UTF-8, the encoding that Json strings hold.
Json text(const QString& value)
{
    return value.toStdString();
}

// Serves as the query in some calls and as the start of the body in others.
Json panTypeMap(const QString& panType)
{
    return Json {{"panType", text(panType)}};
}

// The answer's data is a list of drives and not one record, so this mapper calls getPanList where
// the other calls use SdkMappers::record.
struct BoundPanList {
    QList<SdkPosterPanList> operator()(const Json& data) const { return SdkPosterPanList::getPanList(data); }
};

QCoro::Task<SdkDummyResponse> postForText(QString path, Json query, Json body)
{
    return NasHttp::post(std::move(path), std::move(query), std::move(body), SdkMappers::text);
}

} // namespace

QCoro::Task<SdkResponse<SdkPanGlobalData>> NasCloud::getGlobalInfo(const QString& uname)
{
    return NasHttp::get(QStringLiteral("/pan/getGlobalInfo"), Json {{"uname", text(uname)}},
        SdkMappers::record<SdkPanGlobalData>);
}

QCoro::Task<SdkResponse<SdkPanUserInfoData>> NasCloud::getUserInfo(const QString& panType)
{
    return NasHttp::get(
        QStringLiteral("/pan/getUserInfo"), panTypeMap(panType), SdkMappers::record<SdkPanUserInfoData>);
}

QCoro::Task<SdkResponse<SdkLoginData>> NasCloud::getLoginUrl(const QString& panType)
{
    return NasHttp::get(QStringLiteral("/pan/getLoginUrl"), panTypeMap(panType), SdkMappers::record<SdkLoginData>);
}

QCoro::Task<SdkDummyResponse> NasCloud::panInit(const QString& panType, const PanInitCredentials& credentials)
{
    // The credentials are added to the panType entry one by one. With the access token "t" and no
    // uuid, the body for "Baidu" is panType "Baidu" and access_token "t"; with both empty the call
    // still goes out, with panType alone.
    Json body = panTypeMap(panType);
    if (!credentials.accessToken.isEmpty()) {
        body["access_token"] = text(credentials.accessToken);
    }
    if (!credentials.uuid.isEmpty()) {
        body["uuid"] = text(credentials.uuid);
    }
    return postForText(QStringLiteral("/pan/panInit"), Json::object(), std::move(body));
}

QCoro::Task<SdkDummyResponse> NasCloud::panLogout(const QString& panType)
{
    return postForText(QStringLiteral("/pan/panLogout"), Json::object(), panTypeMap(panType));
}

QCoro::Task<SdkDummyResponse> NasCloud::clearTakes(const QString& panType)
{
    // The path says clearTasks although the method is named clearTakes; renaming the method must
    // leave the path as it is.
    return postForText(QStringLiteral("/pan/clearTasks"), Json::object(), panTypeMap(panType));
}

QCoro::Task<SdkResponse<QList<SdkPosterPanList>>> NasCloud::getBoundPanList()
{
    return NasHttp::get(QStringLiteral("/pan/panList"), Json::object(), BoundPanList {});
}

// The drive kind travels in the query (next to the session) and is encoded there, so that no
// kind text can add query entries or change the path.
QCoro::Task<SdkResponse<SdkPanData>> NasCloud::getDirList(
    const QString& dir, const QString& panType, int page, int size)
{
    // The page and size are sent as JSON numbers and are not range-checked here.
    Json body {{"page", page}, {"size", size}, {"dir", text(dir)}};
    return NasHttp::post(QStringLiteral("/pan/getDirList"), panTypeMap(panType), std::move(body),
        SdkMappers::record<SdkPanData>);
}

QCoro::Task<SdkResponse<SdkPanFileInfo>> NasCloud::getFileInfo(const QString& fsId)
{
    // The drive is fixed, so fsId has to be an id from that drive. It is sent as text, not as a
    // number.
    return NasHttp::post(QStringLiteral("/pan/getFileInfo"), panTypeMap(mobile139), Json {{"fs_id", text(fsId)}},
        SdkMappers::record<SdkPanFileInfo>);
}

QCoro::Task<SdkDummyResponse> NasCloud::createDownloadTask(const QString& dstDir, const QString& panType,
    const QList<PathInfoL>& pathInfoL)
{
    // An explicit array, so that an empty selection is sent as [] and not as null.
    Json entries = Json::array();
    for (const PathInfoL& entry : pathInfoL) {
        entries.push_back(entry.toJson());
    }
    Json body {{"dst_dir", text(dstDir)}, {"pathInfoL", std::move(entries)}};
    return postForText(QStringLiteral("/pan/createDownloadTask"), panTypeMap(panType), std::move(body));
}

QCoro::Task<SdkResponse<SdkPanTaskData>> NasCloud::getTaskList(int page, const QString& panType, const QString& status)
{
    // The size is fixed, so callers reach further tasks through the page number alone. Changing it
    // shifts which tasks each page number covers.
    constexpr int taskPageSize = 100;
    Json query {{"status", text(status)}, {"panType", text(panType)}, {"size", taskPageSize}, {"page", page}};
    return NasHttp::get(QStringLiteral("/pan/getTaskList"), std::move(query), SdkMappers::record<SdkPanTaskData>);
}

QCoro::Task<SdkDummyResponse> NasCloud::startTasks(const QString& panType, const QList<qint64>& taskIds,
    PanStartTasksFlags flags)
{
    // Both flags are sent even when false. An empty taskIds with one flag set names the tasks by
    // their state alone.
    Json body {{"task_idL", RequestBody::idList(taskIds)}, {"panType", text(panType)},
        {"allStoppedTasks", flags.allStoppedTasks}, {"allFailedTasks", flags.allFailedTasks}};
    return postForText(QStringLiteral("/pan/startTasks"), Json::object(), std::move(body));
}

QCoro::Task<SdkDummyResponse> NasCloud::stopTasks(const QString& panType, const QList<qint64>& taskIds,
    PanStopTasksFlags flags)
{
    // Waiting tasks are the one state that can be stopped in bulk here; other tasks have to be
    // listed by id.
    Json body {
        {"task_idL", RequestBody::idList(taskIds)}, {"allWaitingTasks", flags.allWaitingTasks}, {"panType", text(panType)}};
    return postForText(QStringLiteral("/pan/stopTasks"), Json::object(), std::move(body));
}

QCoro::Task<SdkDummyResponse> NasCloud::removeTasks(const QString& panType, const QList<qint64>& taskIds,
    PanRemoveTasksFlags flags)
{
    // The flags are independent and can be combined. Their order here differs from the struct,
    // where allFailedTasks is first: a caller's positional {true} selects the failed tasks, not
    // the running ones, so setting the fields by name is clearer.
    Json body {{"task_idL", RequestBody::idList(taskIds)}, {"panType", text(panType)},
        {"allRunningTasks", flags.allRunningTasks}, {"allWaitingTasks", flags.allWaitingTasks},
        {"allStoppedTasks", flags.allStoppedTasks}, {"allFailedTasks", flags.allFailedTasks},
        {"allFinishedTasks", flags.allFinishedTasks}};
    return postForText(QStringLiteral("/pan/removeTasks"), Json::object(), std::move(body));
}
