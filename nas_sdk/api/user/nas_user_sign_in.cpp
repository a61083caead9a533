// Sign-in, switching devices, verification codes and password reset.
#include "nas_sdk/api/user/nas_user.h"

#include "nas_sdk/api/user/cloud_address.h"
#include "nas_sdk/api/user/direct_post.h"
#include "nas_sdk/api/user/lan_address.h"
#include "nas_sdk/api/user/switch_login_error.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/cookie_manager.h"
#include "nas_sdk/network/nas_endpoints.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/password_digest.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/network/request_url.h"
#include "nas_sdk/network/set_cookie.h"
#include "nas_sdk/network/terminal_id.h"
#include "nas_sdk/storage/secure_key_store.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/util/worker_context.h"

#include <memory>
#include <optional>

using Json = nlohmann::ordered_json;

namespace {

// Shared by login and switchLogin. Portal addresses here include the API base path explicitly, as
// in getCaptcha, while resetPwd and getLoginBarcodeInfo pass only the "/user/..." part.
const QString signInPath = RequestUrl::apiBasePath + QStringLiteral("/user/login");

// Turns empty text into JSON null, which signInBody then drops together with the other empties.
Json textOrNull(const QString& text)
{
    return text.isEmpty() ? Json() : Json(text.toStdString());
}

// A query entry that is left out when the text is empty.
Json queryOf(const char* key, const QString& value)
{
    Json query = Json::object();
    if (!value.isEmpty()) {
        query[key] = value.toStdString();
    }
    return query;
}

// Redacts before the text is formatted, so the log form is never built from the raw values.
// Callers first erase the keys that must not show up at all.
QString logFormOf(const Json& params)
{
    return LogMessage(Redaction::redact(params)).text();
}

// Gives "none" when there is no HTTP status, so the log tells a missing answer from a refusing
// one.
QString statusText(std::optional<int> httpStatus)
{
    return httpStatus ? QString::number(*httpStatus) : QStringLiteral("none");
}

// The sign-in body in the device's key order, empties dropped; a sign-in with a code sent by
// the portal carries neither password digest nor verification code, and names the portal.
Json signInBody(const QString& name, const QString& pwdMd5, const QString& termUniqId,
    const NasUser::LoginOptions& options, const QString& portalHost)
{
    // The list fixes the key order, which ordered_json keeps. phone_model is null in each sign-in,
    // so it marks its place in that order and is dropped.
    Json body = RequestBody::withoutEmpties(Json {
        {"type", "PC"},
        {"name", textOrNull(name)},
        {"term_uniq_id", textOrNull(termUniqId)},
        {"captcha", textOrNull(options.captcha)},
        {"pwd_md5", textOrNull(pwdMd5)},
        {"mobile_session", textOrNull(options.session)},
        {"phone_model", nullptr},
        {"account_type", textOrNull(options.accountType)},
        {"svrmode_captcha", textOrNull(options.svrmode_captcha)},
        {"svrmode_domain", textOrNull(options.svrmode_domain)},
    });
    // Runs after the empties are gone; erasing a key that is already missing does nothing. With a
    // digest and a portal code both given, the digest is removed and the code stays. If
    // svrmode_domain was dropped above, the assignment appends it at the end, which is its place
    // in the order anyway; if the caller gave one, it is overwritten.
    if (!options.svrmode_captcha.isEmpty()) {
        body.erase("pwd_md5");
        body.erase("captcha");
        body["svrmode_domain"] = portalHost.toStdString();
    }
    return body;
}

// The session cookies the answer sets: {sid, nas} for those found, empty when none.
Json sessionCookiesOf(const NasAnswer& answer)
{
    // The two cookies are looked up independently, so an answer that sets only the session id
    // yields {sid} without nas.
    const QList<QByteArray> setCookies = SetCookie::headerValues(answer.headers);
    Json cookies = Json::object();
    if (const std::optional<QString> sid = SetCookie::sid(setCookies)) {
        cookies["sid"] = sid->toStdString();
    }
    if (const std::optional<QString> nas = SetCookie::nas(setCookies)) {
        cookies["nas"] = nas->toStdString();
    }
    return cookies;
}

} // namespace

// Collects the terminal id and the endpoints, which the body needs, then picks the address, sends,
// stores the cookies and only then returns. A caller that awaits the result therefore continues
// after the cookie store was updated.
QCoro::Task<SdkResponse<SdkUserInfoModel>> NasUser::login(QString name, QString pwdMd5, LoginOptions options)
{
    // The application keeps its secure key store in each worker's context; without one every
    // sign-in gets a fresh terminal id.
    const std::shared_ptr<SecureKeyStore> keyStore = WorkerContext::current().instances().find<SecureKeyStore>();
    QCoro::Task<QString> identifying = TerminalId::termUniqId(keyStore);
    const QString termUniqId = co_await std::move(identifying);
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);

    Json body = signInBody(name, pwdMd5, termUniqId, options, endpoints->originServer());
    // A copy, so that erasing the digest for the log leaves the body to be sent untouched.
    Json logged = body;
    logged.erase("pwd_md5");
    Log::i(QStringLiteral("login params: ") + logFormOf(logged));

    // The portal is the default target; a server in the options replaces it below.
    QString address = CloudAddress::onPortal(*endpoints, signInPath);
    if (!options.server.isEmpty()) {
        // Checked before anything is sent, because the body already holds the sign-in data.
        // Returning here also leaves the stored cookies as they were, and the caller gets a failed
        // envelope with an empty user record instead of an exception.
        const std::optional<QString> lanAddress = LanAddress::loginAddress(options.server);
        if (!lanAddress) {
            Log::e(QStringLiteral("login: not a device address, nothing sent: ") + options.server);
            co_return SdkResponse<SdkUserInfoModel> {
                false, nasErrorCode(NasError::parameterInvalid), SdkUserInfoModel::fromJson(Json::object())};
        }
        address = *lanAddress;
    }

    NasRequest request;
    request.method = "POST";
    request.path = address;
    request.query = queryOf("nas", options.nasSn);
    request.body = std::move(body);
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(request));
    NasAnswer answer = co_await std::move(sending);

    // Done for each answer, before its envelope is read. An answer that sets no cookies stores an
    // empty map, so the earlier session does not remain.
    const Json cookies = sessionCookiesOf(answer);
    QCoro::Task<bool> storing = CookieManager::setCookies(cookies);
    co_await std::move(storing);

    // Only the body is moved out of the answer; its HTTP status is still read for the log line
    // below.
    SdkResponse<SdkUserInfoModel> response
        = NasHttp::envelopeOf<SdkUserInfoModel>(std::move(answer.body), SdkUserInfoModel::fromJson);
    Log::i(QStringLiteral("login answer: HTTP ") + statusText(answer.httpStatus) + QStringLiteral(", status ")
           + (response.status ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", msg ")
           + response.msg);
    co_return response;
}

// Goes through DirectPost instead of NasHttp, so it checks for a missing answer and for the HTTP
// status itself. Unlike login, it does not pass any cookies to CookieManager.
QCoro::Task<SdkResponse<SdkUserInfoModel>> NasUser::switchLogin(QString name, QString fromNas, QString toNas,
    QString fromSid, QString captcha, QString nas)
{
    const Json body = RequestBody::withoutEmpties(Json {
        {"name", name.toStdString()},
        {"from_nas", fromNas.toStdString()},
        {"to_nas", toNas.toStdString()},
        {"from_sid", fromSid.toStdString()},
        {"captcha", captcha.toStdString()},
    });
    // The body itself must keep from_sid, so the session id is erased from a copy made for the
    // log.
    Json logged = body;
    logged.erase("from_sid");
    Log::i(QStringLiteral("switchLogin params: ") + logFormOf(logged));

    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    // Strict parsing makes a malformed address an invalid URL instead of letting Qt correct it
    // into some other one.
    const QUrl url = RequestUrl::withQuery(QUrl(CloudAddress::onPortal(*endpoints, signInPath), QUrl::StrictMode),
        queryOf("nas", nas));

    QCoro::Task<DirectPost::Outcome> posting = DirectPost::postJson(url, body);
    DirectPost::Outcome outcome = co_await std::move(posting);
    // No status means that no HTTP answer arrived. The failure text is redacted for the exception
    // as well as for the log, since whoever catches it may print it.
    if (!outcome.httpStatus) {
        Log::e(QStringLiteral("switchLogin: portal not reached: ") + Redaction::redactText(outcome.failure));
        throw SwitchLoginError("switchLogin: portal not reached: " + Redaction::redactText(outcome.failure).toStdString(),
            std::nullopt);
    }
    const int httpStatus = *outcome.httpStatus;
    // 200 and 299 pass, 199 and 300 throw. The exception carries the status, so a caller can tell
    // a 502 from an unreached portal. A refusal inside a 2xx answer does not throw; it comes back
    // in the envelope.
    if (httpStatus < 200 || httpStatus > 299) {
        Log::e(QStringLiteral("switchLogin: portal answered HTTP ") + QString::number(httpStatus));
        throw SwitchLoginError("switchLogin: portal answered HTTP " + std::to_string(httpStatus), httpStatus);
    }
    SdkResponse<SdkUserInfoModel> response
        = NasHttp::envelopeOf<SdkUserInfoModel>(std::move(outcome.body), SdkUserInfoModel::fromJson);
    Log::i(QStringLiteral("switchLogin answer: HTTP ") + QString::number(httpStatus) + QStringLiteral(", status ")
           + (response.status ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", msg ")
           + response.msg);
    co_return response;
}

QCoro::Task<SdkResponse<SdkCaptchaData>> NasUser::getCaptcha(QString email, QString language, QString nasSn,
    QString phoneNo)
{
    QCoro::Task<std::shared_ptr<NasEndpoints>> loading = NasEndpoints::load();
    const std::shared_ptr<NasEndpoints> endpoints = co_await std::move(loading);
    const Json body = RequestBody::withoutEmpties(Json {
        {"phone_no", phoneNo.toStdString()},
        {"email", email.toStdString()},
        {"language", language.toStdString()},
        {"company_name", "kqz"},
    });
    Log::d(QStringLiteral("getCaptcha nas: ") + nasSn + QStringLiteral(", body: ") + logFormOf(body));

    // A serial makes the request carry that serial in place of the stored session; without one the
    // default option applies.
    const NasOption option = nasSn.isEmpty() ? NasOption {} : NasOption::customAuth(nasSn);
    QCoro::Task<SdkResponse<SdkCaptchaData>> posting
        = NasHttp::post(CloudAddress::onPortal(*endpoints, RequestUrl::apiBasePath + QStringLiteral("/user/getCaptcha")),
            Json::object(), body, SdkMappers::record<SdkCaptchaData>, option);
    SdkResponse<SdkCaptchaData> response = co_await std::move(posting);
    Log::d(QStringLiteral("getCaptcha answer: ") + response.toString());
    co_return response;
}

QCoro::Task<SdkDummyResponse> NasUser::resetPwd(QString phoneNo, QString email, QString captcha, QString newPwdMd5,
    QString nasSn, ResetPwdOptions options)
{
    // The path is relative, unlike getCaptcha's full portal address, but the serial selects the
    // authentication in the same way.
    return NasHttp::post(QStringLiteral("/user/resetPwd"), Json::object(),
        RequestBody::withoutEmpties(Json {
            {"phone_no", phoneNo.toStdString()},
            {"email", email.toStdString()},
            {"captcha", captcha.toStdString()},
            {"new_pwd_md5", newPwdMd5.toStdString()},
            {"user_name", options.userName.toStdString()},
        }),
        SdkMappers::text, nasSn.isEmpty() ? NasOption {} : NasOption::customAuth(nasSn));
}

QCoro::Task<SdkResponse<SdkLoginBarcodeInfo>> NasUser::getLoginBarcodeInfo()
{
    return NasHttp::get(QStringLiteral("/user/getLoginBarcodeInfo"), Json::object(),
        SdkMappers::record<SdkLoginBarcodeInfo>);
}

QString NasUser::md5sum(const QString& text)
{
    return PasswordDigest::md5sum(text);
}
