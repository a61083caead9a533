/*
 * Turns each sharing-service call into one NasHttp request, choosing the path, the body and the
 * mapper that builds the typed data. getDlna, getTimeMachine and setOperation are coroutines that
 * await the answer, because they print it to the console before passing it on. The other methods
 * return the task they get from NasHttp, so they do no work once the answer arrives.
 */
#include "nas_sdk/api/setting/nas_file_svr.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <cstdio>
#include <optional>
#include <utility>

using Json = nlohmann::ordered_json;

namespace {

// The answers of the DLNA and Time Machine pages are printed for the developer; these lines go
// to the console only, never to the log files.
void printToConsole(const QString& line)
{
    // The length is passed to fwrite explicitly, so the text is written byte for byte as UTF-8 and
    // a "%" in it has no special meaning.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// Shared by the two DLNA path calls, so adding and removing send the same shape: one object whose
// `paths` key holds the whole list.
Json pathsBody(const QStringList& paths)
{
    return Json {{"paths", RequestBody::textList(paths)}};
}

// Mapper of both password calls: they read their answer as a list, unlike getSambaStatus, which
// reads a single record.
QList<SdkSambaDetail> sambaList(const Json& data)
{
    return SdkSambaDetail::getSambaList(data);
}

} // namespace

QCoro::Task<SdkResponse<SdkSambaDetail>> NasFileSvr::getSambaStatus()
{
    return NasHttp::get(QStringLiteral("/filesvr/getSambaStatus"), Json::object(), SdkMappers::record<SdkSambaDetail>);
}

QCoro::Task<SdkDummyResponse> NasFileSvr::startSambaService()
{
    // Sent as a GET although it changes the service's state. The answer is mapped as text, so a
    // caller who needs the new state has to ask getSambaStatus.
    return NasHttp::get(QStringLiteral("/filesvr/startSambaService"), Json::object(), SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasFileSvr::stopSambaService()
{
    return NasHttp::get(QStringLiteral("/filesvr/stopSambaService"), Json::object(), SdkMappers::text);
}

QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> NasFileSvr::addSambaAccount(const QString& pwd)
{
    // The empty object is the query and the second one the body; keep the password in the second,
    // or it would become part of the address.
    return NasHttp::post(QStringLiteral("/filesvr/addSambaAccount"), Json::object(), Json {{"pwd", pwd.toStdString()}},
        sambaList);
}

QCoro::Task<SdkResponse<QList<SdkSambaDetail>>> NasFileSvr::updateSambaPassword(const QString& pwd)
{
    return NasHttp::post(QStringLiteral("/filesvr/updateSambaPassword"), Json::object(),
        Json {{"pwd", pwd.toStdString()}}, sambaList);
}

QCoro::Task<SdkDummyResponse> NasFileSvr::delSambaAccount()
{
    return NasHttp::get(QStringLiteral("/filesvr/delSambaAccount"), Json::object(), SdkMappers::text);
}

QCoro::Task<SdkResponse<SdkDlna>> NasFileSvr::getDlna()
{
    QCoro::Task<SdkResponse<SdkDlna>> asking
        = NasHttp::get(QStringLiteral("/dlna/getInfo"), Json::object(), SdkMappers::record<SdkDlna>);
    SdkResponse<SdkDlna> response = co_await std::move(asking);
    // The status is not looked at first, so a failed envelope is printed as well.
    printToConsole(QStringLiteral("getDlna:") + response.toString());
    co_return response;
}

QCoro::Task<SdkResponse<SdkDlna>> NasFileSvr::startDlnaService()
{
    // Here the empty object is the query, while std::nullopt leaves the body unset.
    return NasHttp::post(QStringLiteral("/dlna/start"), Json::object(), std::nullopt, SdkMappers::record<SdkDlna>);
}

QCoro::Task<SdkResponse<SdkDlna>> NasFileSvr::stopDlnaService()
{
    return NasHttp::post(QStringLiteral("/dlna/stop"), Json::object(), std::nullopt, SdkMappers::record<SdkDlna>);
}

QCoro::Task<SdkResponse<SdkDlna>> NasFileSvr::addDlnaPaths(const QStringList& paths)
{
    return NasHttp::post(QStringLiteral("/dlna/addPaths"), Json::object(), pathsBody(paths), SdkMappers::record<SdkDlna>);
}

QCoro::Task<SdkResponse<SdkDlna>> NasFileSvr::removeDlnaPath(const QStringList& paths)
{
    return NasHttp::post(QStringLiteral("/dlna/removePaths"), Json::object(), pathsBody(paths),
        SdkMappers::record<SdkDlna>);
}

QCoro::Task<SdkResponse<SdkTimeMachine>> NasFileSvr::getTimeMachine()
{
    QCoro::Task<SdkResponse<SdkTimeMachine>> asking
        = NasHttp::get(QStringLiteral("/timemachine/getOperation"), Json::object(), SdkMappers::record<SdkTimeMachine>);
    SdkResponse<SdkTimeMachine> response = co_await std::move(asking);
    printToConsole(QStringLiteral("getTimemachine:") + response.toString());
    co_return response;
}

QCoro::Task<SdkDummyResponse> NasFileSvr::setOperation(QString operationType, QString size, QString sizeUnit,
    QString dir, qint64 storageType)
{
    // The quota stays text as the caller gave it, while storageType goes out as a number: "open",
    // "500", "GB" and 0 give "size": "500" and "storageType": 0.
    const Json body {
        {"operationType", operationType.toStdString()},
        {"size", size.toStdString()},
        {"sizeUnit", sizeUnit.toStdString()},
        {"dir", dir.toStdString()},
        {"storageType", storageType},
    };
    // `body` is const and therefore copied into the request, which leaves it whole for the console
    // line below.
    QCoro::Task<SdkDummyResponse> sending
        = NasHttp::post(QStringLiteral("/timemachine/operation"), Json::object(), body, SdkMappers::text);
    SdkDummyResponse response = co_await std::move(sending);
    // Only the redacted form of the parameters is printed, next to the answer.
    printToConsole(QStringLiteral("timemachineOperation:params:") + LogMessage(Redaction::redact(body)).text()
                   + QStringLiteral(", ") + response.toString());
    co_return response;
}
