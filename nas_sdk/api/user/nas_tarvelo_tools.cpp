/*
 * Calls the cloud portal's tools with signed parameters. Each method builds a map with a current
 * timestamp and gives it to signedPost, which loads the endpoints, signs the map and posts it with
 * the signature in the query. Without a configured signing key nothing is sent, and the caller
 * gets a failed envelope. The two device-list calls keep their answer's data out of the log.
 */
#include "nas_sdk/api/user/nas_tarvelo_tools.h"

#include "nas_sdk/api/user/cloud_address.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/network/sign_value.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <memory>

using Json = nlohmann::ordered_json;

namespace {

// Whole seconds from the worker's clock; the division drops the rest, so 5999 ms gives 5.
qint64 timestampNow()
{
    return WorkerContext::current().clock().nowMs() / 1000;
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// Removes white space inside the text as well as at its ends: " 12 34 5" becomes "12345".
QString withoutBlanks(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar character : text) {
        if (!character.isSpace()) {
            kept += character;
        }
    }
    return kept;
}

// The option of an answer whose data stays out of the log.
NasOption privateAnswer()
{
    NasOption option;
    option.logData = false;
    return option;
}

// POSTs the map, signed, to the path on the cloud portal host.
template <class Mapper, class T = NasHttp::DataOf<Mapper>>
QCoro::Task<SdkResponse<T>> signedPost(QString path, Json params, Mapper mapper, NasOption option = {})
{
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    // The shared pointer keeps these endpoints alive across the later wait.
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    const QString signingKey = endpoints->settings().signingKey;
    if (signingKey.isEmpty()) {
        Log::e(QStringLiteral("cloud tools: no signing key is configured, ") + path + QStringLiteral(" not sent"));
        // The mapper runs on an empty object, so that data has its usual type although no request
        // was made.
        co_return SdkResponse<T> {false, NasTarveloTools::signingKeyMissingCode, mapper(Json::object())};
    }
    // Has to come before the post, which moves `params` away.
    const QString sign = NasUtils::getSignValue(params, signingKey);
    QCoro::Task<SdkResponse<T>> posting = NasHttp::post(CloudAddress::onPortal(*endpoints, path),
        Json {{"sign", text(sign)}}, std::move(params), mapper, std::move(option));
    SdkResponse<T> response = co_await std::move(posting);
    co_return response;
}

} // namespace

QCoro::Task<SdkResponse<SdkVerifyCaptcha>> NasTarveloTools::phoneVerifyCaptchaSvr(QString phoneNo, QString captcha)
{
    // The map passes through withoutEmpties before signing, so the signature covers the map as
    // that call returns it.
    return signedPost(QStringLiteral("/tools/phoneCaptchaValid_svr"),
        RequestBody::withoutEmpties(Json {
            {"phone_no", text(phoneNo)},
            {"email", ""},
            {"language", ""},
            {"captcha", text(captcha)},
            {"timestamp", timestampNow()},
        }),
        SdkMappers::record<SdkVerifyCaptcha>);
}

QCoro::Task<SdkResponse<SdkCaptchaData>> NasTarveloTools::getCaptchaSvr(QString phoneNo)
{
    const Json params = RequestBody::withoutEmpties(Json {
        {"phone_no", text(phoneNo)},
        {"email", nullptr},
        {"language", nullptr},
        {"timestamp", timestampNow()},
        {"company_name", "kqz"},
    });
    // The phone number is among the parameters, so they are logged in redacted form only.
    Log::d(QStringLiteral("obj:") + LogMessage(Redaction::redact(params)).text());
    // Unlike the other calls here, this one passes the customAuth option.
    return signedPost(QStringLiteral("/tools/getCaptcha_svr"), params, SdkMappers::record<SdkCaptchaData>,
        NasOption::customAuth());
}

QCoro::Task<SdkResponse<QList<SdkNasListSvr>>> NasTarveloTools::getNasListByEmail(QString email, QString language)
{
    // Only the ends of the address are trimmed, whereas the phone variant removes inner blanks
    // too. The map is const and copied into signedPost, so it can still be logged after the
    // answer.
    const Json params {
        {"email", text(email.trimmed())},
        {"language", text(language)},
        {"timestamp", timestampNow()},
    };
    QCoro::Task<SdkResponse<QList<SdkNasListSvr>>> posting
        = signedPost(QStringLiteral("/tools/getNasListByEmail"), params, &SdkNasListSvr::getNasListSvr, privateAnswer());
    // Awaited here rather than returned, because privateAnswer turns the logging of the data off
    // and the line below reports the outcome in its place.
    SdkResponse<QList<SdkNasListSvr>> response = co_await std::move(posting);
    // The devices of the account stay out of the log: only how many came back.
    Log::d(QStringLiteral("params:") + LogMessage(Redaction::redact(params)).text() + QStringLiteral(", result: status ")
           + (response.status ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", msg ")
           + response.msg + QStringLiteral(", devices ") + QString::number(response.data.size()));
    co_return response;
}

QCoro::Task<SdkResponse<QList<SdkNasListSvr>>> NasTarveloTools::getNasListByPhone(QString phoneNo)
{
    // The blanks are removed before signing, so a number typed in groups is signed and sent in its
    // joined form.
    return signedPost(QStringLiteral("/tools/getNasListByPhone"),
        Json {{"phone_no", text(withoutBlanks(phoneNo))}, {"timestamp", timestampNow()}},
        &SdkNasListSvr::getNasListSvr, privateAnswer());
}
