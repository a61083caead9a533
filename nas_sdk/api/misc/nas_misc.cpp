/*
 * Maps the miscellaneous endpoints onto single requests: reads are GETs with a query, changes are
 * mostly POSTs with a JSON body, and a mapper turns the answer's data into a record, a list or a
 * text. Nearly all go through the shared client with its default options. Two differ: the short
 * status carries its own server and authentication, and the message list goes through the
 * off-thread reader. The functions only build the request and return the task, without awaiting
 * it.
 */
#include "nas_sdk/api/misc/nas_misc.h"

#include "nas_sdk/network/off_thread_envelope.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/network/nas_option.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <utility>

using Json = NasHttp::Json;

namespace {

// Needed because the JSON library takes std::string and not QString; the text becomes UTF-8.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// These two records are read through their own static fromJson(), where the other single records
// here use SdkMappers::record.
const auto simpleSystemStatusOf = [](const Json& data) { return SdkSimpleSystemStatus::fromJson(data); };
const auto systemStatusOf = [](const Json& data) { return SdkSystemStatus::fromJson(data); };

} // namespace

QCoro::Task<SdkResponse<SdkTotalList<SdkRecentHistoryItem>>> NasMisc::getHistory(qint64 page, qint64 size)
{
    // The type is fixed to "all", so films, pictures and other kinds come mixed in one page; a
    // caller that wants one kind has to sort them out.
    Json query {{"type", "all"}, {"page", page}, {"size", size}};
    return NasHttp::get(QStringLiteral("/misc/getHistory"), std::move(query),
        SdkMappers::totalList<SdkRecentHistoryItem>);
}

QCoro::Task<SdkDummyResponse> NasMisc::removeFromHistory(QList<qint64> ids)
{
    Json body {{"history_idL", RequestBody::idList(ids)}};
    return NasHttp::post(QStringLiteral("/misc/removeFromHistory"), Json::object(), std::move(body), SdkMappers::text);
}

// A GET although it changes the device's state, so it must not be treated as a harmless read that
// can be repeated or prefetched.
QCoro::Task<SdkDummyResponse> NasMisc::clearHistory()
{
    return NasHttp::get(QStringLiteral("/misc/clearHistory"), Json::object(), SdkMappers::text);
}

// A 5400 s film stopped at 90 s posts "pos":90 and "duration":5400. Both arguments have the same
// type, so the compiler does not notice if a caller swaps them.
QCoro::Task<SdkDummyResponse> NasMisc::addFilmToHistory(std::chrono::seconds duration, QString absolutePath,
    std::chrono::seconds pos, QString pathUname)
{
    // The casts give the JSON a fixed 64-bit integer, whatever type the platform uses to count
    // seconds.
    Json body {{"type", "film"}, {"path_uname", utf8(pathUname)}, {"absolute_path", utf8(absolutePath)},
        {"pos", static_cast<qint64>(pos.count())}, {"duration", static_cast<qint64>(duration.count())}};
    return NasHttp::post(QStringLiteral("/misc/addToHistory"), Json::object(), std::move(body), SdkMappers::text);
}

// Posts to the same endpoint as addFilmToHistory(); the "type" value tells the two body shapes
// apart.
QCoro::Task<SdkDummyResponse> NasMisc::addPicToHistory(QList<SdkRecentHistoryPicture> pictures)
{
    // Starts as an array, so an empty picture list is posted as [] and not as null. Appending in
    // the loop keeps the caller's order.
    Json pictureList = Json::array();
    for (const SdkRecentHistoryPicture& picture : pictures) {
        pictureList.push_back(picture.json());
    }
    Json body {{"type", "picture"}, {"pictureL", std::move(pictureList)}};
    return NasHttp::post(QStringLiteral("/misc/addToHistory"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkResponse<SdkTotalList<SdkShortcutItem>>> NasMisc::getAllShortcut()
{
    return NasHttp::get(QStringLiteral("/misc/getAllShortcut"), Json::object(), SdkMappers::totalList<SdkShortcutItem>);
}

QCoro::Task<SdkDummyResponse> NasMisc::addToShortcut(QString uname, QString path)
{
    Json body {{"uname", utf8(uname)}, {"path", utf8(path)}};
    return NasHttp::post(QStringLiteral("/misc/addToShortcut"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasMisc::removeFromShortcut(QList<qint64> ids)
{
    Json body {{"shortcut_idL", RequestBody::idList(ids)}};
    return NasHttp::post(QStringLiteral("/misc/removeFromShortcut"), Json::object(), std::move(body), SdkMappers::text);
}

// The folder goes under "path" here but under "absolute_path" in removeDualDir(), so the two
// bodies cannot share a builder as they are.
QCoro::Task<SdkDummyResponse> NasMisc::addDualDir(QString path)
{
    Json body {{"path", utf8(path)}};
    return NasHttp::post(QStringLiteral("/misc/addDualDir"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasMisc::removeDualDir(QString absolutePath)
{
    Json body {{"absolute_path", utf8(absolutePath)}};
    return NasHttp::post(QStringLiteral("/misc/removeDualDir"), Json::object(), std::move(body), SdkMappers::text);
}

// The serial number is attached to the option in both cases, with a custom server or without one.
// The option is this request's own, so later calls are not affected by it.
QCoro::Task<SdkResponse<SdkSimpleSystemStatus>> NasMisc::getSimpleSystemStatus(QString nasSN,
    std::optional<QUrl> customServer)
{
    NasOption option = customServer ? NasOption::customServer(*customServer) : NasOption();
    option.withCustomAuth(nasSN);
    return NasHttp::get(QStringLiteral("/misc/getSimpleSystemStatus"), Json::object(), simpleSystemStatusOf,
        std::move(option));
}

QCoro::Task<SdkResponse<SdkSystemStatus>> NasMisc::getSystemStatus()
{
    return NasHttp::get(QStringLiteral("/misc/getSystemStatus"), Json::object(), systemStatusOf);
}

// Passes std::nullopt, which means no body at all; setUnitStatus() with nothing given posts {}
// instead. shutdown() does the same.
QCoro::Task<SdkDummyResponse> NasMisc::nasReboot()
{
    return NasHttp::post(QStringLiteral("/misc/nasReboot"), Json::object(), std::nullopt, SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasMisc::shutdown()
{
    return NasHttp::post(QStringLiteral("/misc/nasShutdown"), Json::object(), std::nullopt, SdkMappers::text);
}

QCoro::Task<SdkResponse<SdkFanSpeedData>> NasMisc::getFanSpeed()
{
    return NasHttp::get(QStringLiteral("/misc/getFanSpeed"), Json::object(), SdkMappers::record<SdkFanSpeedData>);
}

// The answer is read as the same record that getFanSpeed() gives, so the caller gets fan data back
// without a second request.
QCoro::Task<SdkResponse<SdkFanSpeedData>> NasMisc::setFanSpeed(qint64 speed)
{
    Json body {{"speed", speed}};
    return NasHttp::post(QStringLiteral("/misc/setFanSpeed"), Json::object(), std::move(body),
        SdkMappers::record<SdkFanSpeedData>);
}

QCoro::Task<SdkResponse<SdkDevInfoList>> NasMisc::getUnitStatus()
{
    return NasHttp::get(QStringLiteral("/misc/getUnitStatus"), Json::object(), SdkMappers::record<SdkDevInfoList>);
}

// Light 0 with no sleep setting posts {"light":0}: the tests are for presence, so switching off is
// sent and the sleep setting is not mentioned.
QCoro::Task<SdkDummyResponse> NasMisc::setUnitStatus(std::optional<qint64> light, std::optional<qint64> disk_sleep)
{
    // Starts as an object, because a default Json value is null and would be posted as such when
    // neither setting is given.
    Json body = Json::object();
    if (light) {
        body["light"] = *light;
    }
    if (disk_sleep) {
        body["disk_sleep"] = *disk_sleep;
    }
    return NasHttp::post(QStringLiteral("/misc/setUnitStatus"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkResponse<SdkHardwareInfo>> NasMisc::getHardwareInfo(QString clientVersion)
{
    Json query {{"client_version", utf8(clientVersion)}};
    return NasHttp::get(QStringLiteral("/misc/getHardwareInfo"), std::move(query), SdkMappers::record<SdkHardwareInfo>);
}

QCoro::Task<SdkResponse<SdkPerformanceParameters>> NasMisc::getPerformanceParameters()
{
    return NasHttp::get(QStringLiteral("/misc/getPerformanceParameters"), Json::object(),
        SdkMappers::record<SdkPerformanceParameters>);
}

// Builds the request by hand, because the off-thread reader takes a whole NasRequest where the
// client's get() takes its parts.
QCoro::Task<SdkResponse<QList<SdkMessageList>>> NasMisc::getMessageList()
{
    NasRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/misc/getMessageList");
    // Page 0 with this size asks for the list in one request, so there is no paging loop here.
    request.query = Json {{"page", 0}, {"size", 99999}};
    return OffThreadEnvelope::request(std::move(request),
        [](const Json& data) { return SdkMessageList::getMessageListList(data); });
}
