/*
 * Maps each sync operation to a request under one local REST prefix, with the verb carrying the
 * meaning: GET reads, PATCH pauses or resumes, DELETE removes and PUT adds folders. The two calls
 * that put a folder id into the path first pass it through folderEntryPath, and answer with
 * refusedFolderId when that yields nothing. The events request is a long poll, so its receive
 * time-out is derived from the same constant that tells the service how long to hold.
 */
#include "nas_sdk/api/sync/nas_sync.h"

#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <algorithm>
#include <optional>
#include <utility>

using Json = NasHttp::Json;

namespace {

// Must stay above foldersPath, which is built from it: constants at namespace scope are
// initialised in the order in which they are defined.
const QString localApi = QStringLiteral("/verysync/rest/localapi");
const QString foldersPath = localApi + QStringLiteral("/config/folders");

// The path of one folder's entry, or none for an id that is not one path segment: an empty id
// names the folder list itself, and a "/" or a dot segment reaches another endpoint once the
// address is normalised. The shared client encodes the id's "?", "#" and "%".
std::optional<QString> folderEntryPath(const QString& folderId)
{
    // The dot segments are compared as whole ids, so "..a" passes while ".." and "a/b" are
    // refused.
    if (folderId.isEmpty() || folderId == u"." || folderId == u".." || folderId.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    // The id "abcd" gives "/verysync/rest/localapi/config/folders/abcd".
    return foldersPath + QLatin1Char('/') + folderId;
}

// A coroutine, so that the callers, which are none themselves, can return its task in place of a
// request's. It takes the id by value, which gives the coroutine its own copy.
QCoro::Task<SdkDummyResponse> refusedFolderId(QString folderId)
{
    Log::e(QStringLiteral("sync: refused folder id \"") + folderId + QStringLiteral("\": it is no single path segment"));
    // Mapping an empty object gives the failed answer the same data type as a successful one.
    co_return SdkDummyResponse {false, nasErrorCode(NasError::parameterInvalid), SdkMappers::text(Json::object())};
}

} // namespace

QCoro::Task<SdkResponse<QList<SdkVerySyncListItem>>> NasSync::getVerySyncFolders()
{
    return NasHttp::get(foldersPath, Json::object(), &SdkVerySyncListItem::getVerySyncList);
}

QCoro::Task<SdkResponse<SdkVerySyncSummaryData>> NasSync::getVerySyncSummary()
{
    return NasHttp::get(localApi + QStringLiteral("/folders/summary"), Json::object(),
        SdkMappers::record<SdkVerySyncSummaryData>);
}

QCoro::Task<SdkResponse<SdkVerySyncProgressParentData>> NasSync::getVerySyncProgressData()
{
    return NasHttp::get(localApi + QStringLiteral("/stats/folder"), Json::object(),
        SdkMappers::record<SdkVerySyncProgressParentData>);
}

std::chrono::milliseconds NasSync::eventsReceiveTimeout()
{
    constexpr std::chrono::seconds margin {10};
    const std::chrono::milliseconds configured = NasEndpoints::current()->settings().receiveTimeout;
    // With the 30 s hold and the 10 s margin the floor is 40 s: a configured 15 s becomes 40 s,
    // while 60 s stays 60 s. The template argument is spelled out because the two operands have
    // different duration types, which std::max can't deduce by itself.
    return std::max<std::chrono::milliseconds>(configured, eventsHold + margin);
}

QCoro::Task<SdkResponse<QList<SdkVerySyncEventItemData>>> NasSync::getGlobalEventsList()
{
    NasOption option;
    // Set for this request alone; a time-out shorter than the hold would end a quiet poll before
    // the service answers.
    option.receiveTimeout = eventsReceiveTimeout();
    // `timeout` is sent in seconds from eventsHold, so changing that constant moves the service's
    // hold and the client's time-out together. The `limit` of 30 is a separate number that counts
    // events.
    return NasHttp::get(localApi + QStringLiteral("/events"),
        Json {{"since", 0}, {"limit", 30}, {"timeout", eventsHold.count()}}, &SdkVerySyncEventItemData::getEventList,
        std::move(option));
}

QCoro::Task<SdkResponse<SdkVerySyncSystemConnectionsData>> NasSync::getVerySyncSystemConnections()
{
    return NasHttp::get(localApi + QStringLiteral("/system/connections"), Json::object(),
        SdkMappers::record<SdkVerySyncSystemConnectionsData>);
}

QCoro::Task<SdkResponse<SdkVerySyncOtherSystemCompletionData>> NasSync::getVerySyncOtherSystemConnections(
    const QString& folderId)
{
    // The id is a query value here, not a path segment, so it does not go through folderEntryPath.
    return NasHttp::get(localApi + QStringLiteral("/folder/completion"), Json {{"folder", folderId.toStdString()}},
        SdkMappers::record<SdkVerySyncOtherSystemCompletionData>);
}

QCoro::Task<SdkDummyResponse> NasSync::updateSyncFolder(const QString& folderId, bool paused)
{
    const std::optional<QString> path = folderEntryPath(folderId);
    if (!path) {
        return refusedFolderId(folderId);
    }
    // The body holds the paused flag alone; no other setting of the folder is sent.
    return NasHttp::patch(*path, Json::object(), Json {{"paused", paused}}, SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasSync::deleteSyncFolders(const QString& folderId)
{
    const std::optional<QString> path = folderEntryPath(folderId);
    if (!path) {
        return refusedFolderId(folderId);
    }
    return NasHttp::del(*path, Json::object(), std::nullopt, SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasSync::createSyncFoldersList(const QList<SyncFolderItem>& folders,
    const QString& fromto)
{
    // Starts as an explicit array, since a default Json is null: an empty folder list is then sent
    // as [] and not as null.
    Json body = Json::array();
    for (const SyncFolderItem& folder : folders) {
        body.push_back(folder.json());
    }
    // The direction goes in the query, because the body is a bare array with no place for it.
    return NasHttp::put(foldersPath, Json {{"fromto", fromto.toStdString()}}, std::move(body), SdkMappers::text);
}

QCoro::Task<SdkResponse<SdkQuicklySyncSecretData>> NasSync::createSecret()
{
    return NasHttp::get(localApi + QStringLiteral("/secret"), Json::object(),
        SdkMappers::record<SdkQuicklySyncSecretData>);
}

QCoro::Task<SdkResponse<SdkQuicklySyncCheckSecretData>> NasSync::checkSecret(const QString& key)
{
    return NasHttp::get(localApi + QStringLiteral("/secret/check"), Json {{"key", key.toStdString()}},
        SdkMappers::record<SdkQuicklySyncCheckSecretData>);
}
