/*
 * Wraps the media library's endpoints: each call packs its arguments into a JSON body, or sends
 * none for the plain lists, and hands the client a mapper for the answer's data. The functions are
 * not coroutines; they build the request at once and return the client's task. Ids go through one
 * shared list helper and texts through utf8(), so the bodies are formed alike across the calls.
 */
#include "nas_sdk/api/media/nas_poster.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <utility>

using Json = NasHttp::Json;

namespace {

// The JSON library does not know QString, so texts enter a body as UTF-8 std::string.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Serves the GET calls as well as the POST ones. The endpoint comes without a leading slash:
// u"getTagList" gives "/moviewall/getTagList".
QString postPath(QStringView endpoint)
{
    return QStringLiteral("/moviewall/") + endpoint.toString();
}

// Shared by getFilmsDetail() and getPackInfoList(), whose answers are read as the same kind of
// list.
const auto filmsDetailListOf = [](const Json& data) { return SdkFilmsDetailList::getFilmsDetailList(data); };

} // namespace

QString toString(NasPoster::FavoriteAction action)
{
    switch (action) {
    case NasPoster::FavoriteAction::add:
        return QStringLiteral("add");
    case NasPoster::FavoriteAction::remove:
        return QStringLiteral("remove");
    }
    // Reached only by a value outside the two enumerators, which the switch does not cover.
    return QStringLiteral("add");
}

// Page 0, size 50, type 0 and favorite 1 post {"page":0,"size":50,"type":0,"favorite":1}; the
// filters left empty add no key.
QCoro::Task<SdkResponse<SdkFilmData>> NasPoster::getFilmList(qint64 page, qint64 size, FilmListFilters filters)
{
    Json body {{"page", page}, {"size", size}};
    // Each test asks whether the optional holds a value, not whether that value is nonzero. Type 0
    // (films) or play_history false is therefore sent, while an empty optional leaves the key out.
    if (filters.status) {
        body["status"] = *filters.status;
    }
    if (filters.type) {
        body["type"] = *filters.type;
    }
    if (filters.favorite) {
        body["favorite"] = *filters.favorite;
    }
    if (filters.play_history) {
        body["play_history"] = *filters.play_history;
    }
    if (filters.tag) {
        body["tag"] = utf8(*filters.tag);
    }
    if (filters.orderby) {
        body["orderby"] = *filters.orderby;
    }
    return NasHttp::post(postPath(u"getFilmList"), Json::object(), std::move(body), SdkMappers::record<SdkFilmData>);
}

QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> NasPoster::getFilmsDetail(QList<qint64> fileIds)
{
    Json body {{"file_idL", RequestBody::idList(fileIds)}};
    return NasHttp::post(postPath(u"getFilmsDetail"), Json::object(), std::move(body), filmsDetailListOf);
}

QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> NasPoster::getPackInfoList(qint64 packId)
{
    Json body {{"pack_id", packId}};
    return NasHttp::post(postPath(u"getPackInfo"), Json::object(), std::move(body), filmsDetailListOf);
}

// One action goes with the whole id list, so adding some entries and removing others takes two
// calls.
QCoro::Task<SdkDummyResponse> NasPoster::handleFavorite(QList<qint64> fileIds, FavoriteAction action)
{
    Json body {{"file_idL", RequestBody::idList(fileIds)}, {"action", utf8(toString(action))}};
    return NasHttp::post(postPath(u"handleFavorite"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkResponse<QList<SdkContentTagListData>>> NasPoster::getTagList()
{
    return NasHttp::get(postPath(u"getTagList"), Json::object(),
        [](const Json& data) { return SdkContentTagListData::getTagList(data); });
}

QCoro::Task<SdkResponse<QList<SdkScrapeListData>>> NasPoster::getScrapeList()
{
    return NasHttp::get(postPath(u"getScrapeList"), Json::object(),
        [](const Json& data) { return SdkScrapeListData::getScrapeListList(data); });
}

QCoro::Task<SdkResponse<SdkStartScrapeData>> NasPoster::startScrape(QString absolutePath, QString storageType,
    QString language, std::optional<QString> storage_user, std::optional<QString> name)
{
    Json body {{"absolute_path", utf8(absolutePath)}, {"storage_type", utf8(storageType)}};
    // The account and the label are tested separately, so one can be sent without the other;
    // nothing here ties them to the storage type.
    if (storage_user) {
        body["storage_user"] = utf8(*storage_user);
    }
    if (name) {
        body["name"] = utf8(*name);
    }
    // Always sent as 0; callers have no parameter for it.
    body["force"] = 0;
    body["language"] = utf8(language);
    return NasHttp::post(postPath(u"startScrape"), Json::object(), std::move(body),
        SdkMappers::record<SdkStartScrapeData>);
}

QCoro::Task<SdkDummyResponse> NasPoster::checkScrape()
{
    // Names no task. Json::array() is spelled out because a default Json value would be sent as
    // null instead of [].
    Json body {{"task_idL", Json::array()}};
    return NasHttp::post(postPath(u"checkScrape"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasPoster::removeScrape(QList<qint64> taskIds)
{
    Json body {{"task_idL", RequestBody::idList(taskIds)}};
    return NasHttp::post(postPath(u"removeScrape"), Json::object(), std::move(body), SdkMappers::text);
}

// The position is posted as given, with no conversion of its unit, so the caller must already hold
// it in the device's unit.
QCoro::Task<SdkDummyResponse> NasPoster::saveProgress(QString absolutePath, qint64 playPos)
{
    Json body {{"absolute_path", utf8(absolutePath)}, {"play_pos", playPos}};
    return NasHttp::post(postPath(u"saveProgress"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkResponse<SdkFilmMetaData>> NasPoster::getFilmMetaData(QString absolutePath)
{
    Json body {{"absolute_path", utf8(absolutePath)}};
    return NasHttp::post(postPath(u"getFilmMetaData"), Json::object(), std::move(body),
        SdkMappers::record<SdkFilmMetaData>);
}
