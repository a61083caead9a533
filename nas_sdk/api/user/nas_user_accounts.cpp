// The administrator's management of the device's accounts and the user's own profile.
#include "nas_sdk/api/user/nas_user.h"

#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/network/request_body.h"
#include "nas_sdk/struct/sdk_mappers.h"

using Json = nlohmann::ordered_json;

namespace {

// Gives the UTF-8 bytes that the JSON library expects in a string. An empty argument becomes an
// empty JSON string and not null, so each caller decides by its helper whether the key is dropped
// or sent.
std::string text(const QString& value)
{
    return value.toStdString();
}

// For calls where an empty argument means "not given": its key is missing from the body. modifyPwd
// with an empty phone, for instance, sends only the e-mail and the two digests.
QCoro::Task<SdkDummyResponse> postDropping(QString path, Json body)
{
    return NasHttp::post(std::move(path), Json::object(), RequestBody::withoutEmpties(std::move(body)), SdkMappers::text);
}

// Keeps each key, so an empty nickname travels as "nick_name": "" and the device sees the field.
// Choosing between this and postDropping changes what is sent for empty input.
QCoro::Task<SdkDummyResponse> postWhole(QString path, Json body)
{
    return NasHttp::post(std::move(path), Json::object(), std::move(body), SdkMappers::text);
}

// Also sends the body whole, but reads the answer as an account record instead of plain text.
QCoro::Task<SdkResponse<SdkUserAdd>> postForUserAdd(QString path, Json body)
{
    return NasHttp::post(std::move(path), Json::object(), std::move(body), SdkMappers::record<SdkUserAdd>);
}

// The body of removing or disabling an account: the phone only when no `uname` names it.
Json accountBody(const QString& phoneNo, const QString& uname, const QString& pwdMd5)
{
    // With phone "123" and uname "bob" the phone becomes empty here, and postDropping then removes
    // its key. With an empty uname the phone stays and the uname key goes. This body therefore
    // relies on being sent through postDropping.
    return Json {
        {"phone_no", uname.isEmpty() ? text(phoneNo) : std::string()},
        {"uname", text(uname)},
        {"pwd_md5", text(pwdMd5)},
    };
}

} // namespace

QCoro::Task<SdkResponse<QList<SdkUserMemberInfo>>> NasUser::getUserList()
{
    return NasHttp::get(QStringLiteral("/user/getUserList"), Json::object(), &SdkUserMemberInfo::getUserMemberInfoList);
}

QCoro::Task<SdkResponse<SdkUserAdd>> NasUser::addUser(QString pwdMd5, QString memo, AddUserOptions options)
{
    // Posts directly because neither helper fits: postDropping answers with text, and
    // postForUserAdd would send the optional fields that were left empty.
    return NasHttp::post(QStringLiteral("/user/addUser"), Json::object(),
        RequestBody::withoutEmpties(Json {
            {"phone_no", text(options.phone)},
            {"email", text(options.email)},
            {"user_name", text(options.username)},
            {"pwd_md5", text(pwdMd5)},
            {"memo", text(memo)},
            {"account_type", text(options.accountType)},
        }),
        SdkMappers::record<SdkUserAdd>);
}

QCoro::Task<SdkDummyResponse> NasUser::accountBinding(QString addType, QString accountType,
    AccountBindingOptions options)
{
    // The key spellings differ from the neighbouring calls ("addType", and "phone" where others
    // send "phone_no"). They are part of the request, so they must not be made uniform.
    return postDropping(QStringLiteral("/user/accountBinding"), Json {
        {"addType", text(addType)},
        {"account_type", text(accountType)},
        {"phone", text(options.phone)},
        {"email", text(options.email)},
        {"captcha", text(options.captcha)},
        {"user_name", text(options.userName)},
    });
}

QCoro::Task<SdkDummyResponse> NasUser::removeUser(QString phoneNo, QString uname, QString pwdMd5)
{
    return postDropping(QStringLiteral("/user/removeUser"), accountBody(phoneNo, uname, pwdMd5));
}

QCoro::Task<SdkDummyResponse> NasUser::forbidUser(QString phoneNo, QString uname, QString pwdMd5)
{
    return postDropping(QStringLiteral("/user/forbidUser"), accountBody(phoneNo, uname, pwdMd5));
}

QCoro::Task<SdkDummyResponse> NasUser::deForbidUser(QString phoneNo, QString uname, QString pwdMd5)
{
    // Does not use accountBody, because that would blank the phone as soon as a uname is given. An
    // empty phone is still dropped.
    return postDropping(QStringLiteral("/user/deForbidUser"), Json {
        {"phone_no", text(phoneNo)},
        {"uname", text(uname)},
        {"pwd_md5", text(pwdMd5)},
    });
}

QCoro::Task<SdkDummyResponse> NasUser::modifyPwd(QString phoneNo, QString email, QString newPwdMd5, QString oldPwdMd5)
{
    return postDropping(QStringLiteral("/user/modifyPwd"), Json {
        {"phone_no", text(phoneNo)},
        {"email", text(email)},
        {"old_pwd_md5", text(oldPwdMd5)},
        {"new_pwd_md5", text(newPwdMd5)},
    });
}

QCoro::Task<SdkDummyResponse> NasUser::modifySubAccountPwd(QString userName, QString pwdMd5)
{
    return postWhole(QStringLiteral("/user/subAccountPwd"), Json {{"user_name", text(userName)}, {"pwd_md5", text(pwdMd5)}});
}

QCoro::Task<SdkDummyResponse> NasUser::modifyNickname(QString nickName)
{
    return postWhole(QStringLiteral("/user/modifyNickname"), Json {{"nick_name", text(nickName)}});
}

QCoro::Task<SdkResponse<SdkUserAdd>> NasUser::modifyEmail(QString email, QString captcha)
{
    return postForUserAdd(QStringLiteral("/user/modifyEMail"), Json {{"email", text(email)}, {"captcha", text(captcha)}});
}

QCoro::Task<SdkResponse<SdkUserAdd>> NasUser::modifyPhoneNo(QString phoneNo, QString captcha)
{
    return postForUserAdd(QStringLiteral("/user/modifyPhoneNo"),
        Json {{"phone_no", text(phoneNo)}, {"captcha", text(captcha)}});
}

QCoro::Task<SdkResponse<SdkUserAdd>> NasUser::modifyUserAccount(QString userName)
{
    return postForUserAdd(QStringLiteral("/user/modifyUserName"), Json {{"user_name", text(userName)}});
}

QCoro::Task<SdkDummyResponse> NasUser::modifyUserMemo(QString phoneNo, QString uname, QString memo)
{
    return postDropping(QStringLiteral("/user/modifyUserMemo"), Json {
        {"phone_no", text(phoneNo)},
        {"uname", text(uname)},
        {"memo", text(memo)},
    });
}

QCoro::Task<SdkDummyResponse> NasUser::uploadPhoto(QByteArray bytes)
{
    // The image is carried in a JSON string only as a container for its bytes; zero bytes survive
    // because the string has a length. It must not be serialized as JSON, since dump() throws by
    // default on bytes that are not valid UTF-8.
    NasOption option;
    option.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/octet-stream")});
    // A text body is sent as its bytes; the header above replaces the client's text type.
    return NasHttp::post(QStringLiteral("/user/uploadPhoto"), Json::object(), Json(bytes.toStdString()),
        SdkMappers::text, std::move(option));
}

QCoro::Task<SdkResponse<SdkTotalList<SdkListDev>>> NasUser::getTerminalList()
{
    // The type is the second argument, so it goes into the query and not into a body.
    return NasHttp::get(QStringLiteral("/user/getTerminalList"), Json {{"type", "mobile"}},
        SdkMappers::totalList<SdkListDev>);
}
