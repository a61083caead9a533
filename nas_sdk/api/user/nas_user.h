#pragma once

#include "nas_sdk/network/nas_request.h"
#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"
#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/struct/sdk_user_info_model.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

// The device's account endpoints ("/user"): local-network and cloud-portal sign-in, changing to
// another of the account's devices, verification codes, password reset, sign-out, the QR sign-in
// code, the reachability probe, the signed-in user's record, and account management for the
// administrator.
//
// Every call except switchLogin completes with a value, also when the device cannot be reached
// (a failed envelope). Password arguments are MD5 digests made by the caller (md5sum for the
// double digest); passwords never travel in the clear, and no log line carries a digest, a
// verification code or a session id. An empty text argument counts as "not given".
class NasUser {
public:
    NasUser() = delete;

    // The optional parts of a sign-in.
    struct LoginOptions {
        QString accountType;     // "userName" for the user-name sign-in, or a QR confirmation's
        QString captcha;         // new-device verification code
        QString nasSn;           // device serial, sent as the query `nas`
        QString server;          // "host" or "host:port" of a device on the local network
        QString session;         // session id of a QR confirmation (`mobile_session`)
        QString svrmode_captcha; // the code the portal sent, for the sign-in with a code
        QString svrmode_domain;  // replaced by the portal host whenever svrmode_captcha is given
    };
    struct ResetPwdOptions {
        QString userName;
    };
    struct AddUserOptions {
        QString accountType; // "userName" for an account made by user name
        QString email;
        QString phone;
        QString username;
    };
    struct AccountBindingOptions {
        QString captcha;
        QString email;
        QString phone;
        QString userName;
    };

    // ---- sign-in ------------------------------------------------------------------------
    // Signs in on the device at `options.server` over http, or through the cloud portal. The
    // session cookies of the answer become the stored cookies (an empty map when it sets none).
    // A server that is not a bare host[:port] is refused without sending (MSG_INVALID_PARAMETER).
    static QCoro::Task<SdkResponse<SdkUserInfoModel>> login(QString name, QString pwdMd5, LoginOptions options = {});
    // Signs in to device `toNas` of the same account through the portal, on a client of its
    // own that adds no session. Throws SwitchLoginError when the portal cannot be reached or
    // answers an HTTP status outside 200..299.
    static QCoro::Task<SdkResponse<SdkUserInfoModel>> switchLogin(QString name, QString fromNas, QString toNas,
        QString fromSid, QString captcha, QString nas);
    // Asks the portal to send a verification code; with a serial, the request carries `nas` =
    // that serial instead of the stored session.
    static QCoro::Task<SdkResponse<SdkCaptchaData>> getCaptcha(QString email, QString language, QString nasSn,
        QString phoneNo);
    static QCoro::Task<SdkDummyResponse> resetPwd(QString phoneNo, QString email, QString captcha, QString newPwdMd5,
        QString nasSn, ResetPwdOptions options = {});
    static QCoro::Task<SdkResponse<SdkLoginBarcodeInfo>> getLoginBarcodeInfo();
    // The double digest: the MD5 text of the MD5 text, lower-case hexadecimal.
    static QString md5sum(const QString& text);

    // ---- session --------------------------------------------------------------------------
    // The longest sign-out waits for the device, connecting included.
    static constexpr std::chrono::milliseconds logoutTimeout {10000};
    // Signs out locally first, through the worker's SessionSource (a failure is logged), then on
    // the device with the session the signed-in user had. Completes within logoutTimeout of
    // silence also when the device cannot be reached (a failed envelope).
    static QCoro::Task<SdkDummyResponse> logout();
    // The reachability probe at `server` (an address followed by "/orvanas"; empty: the
    // current device address), with `t` = the time in microseconds. The HTTP answer as it came.
    // The server manager's probes pass an option whose failures start no further probe.
    static QCoro::Task<NasAnswer> isHomeNas(QString server = {}, NasOption option = {});
    // The signed-in user's record at `server` (as for isHomeNas); data that is no JSON object
    // reads as an empty record.
    static QCoro::Task<SdkResponse<SdkUserInfo>> getInfo(QString server = {});

    // ---- account management -----------------------------------------------------------------
    static QCoro::Task<SdkResponse<QList<SdkUserMemberInfo>>> getUserList();
    static QCoro::Task<SdkResponse<SdkUserAdd>> addUser(QString pwdMd5, QString memo, AddUserOptions options = {});
    static QCoro::Task<SdkDummyResponse> accountBinding(QString addType, QString accountType,
        AccountBindingOptions options = {});
    // The phone is left out when `uname` names the account.
    static QCoro::Task<SdkDummyResponse> removeUser(QString phoneNo, QString uname, QString pwdMd5);
    static QCoro::Task<SdkDummyResponse> forbidUser(QString phoneNo, QString uname, QString pwdMd5);
    // Always sends the phone given.
    static QCoro::Task<SdkDummyResponse> deForbidUser(QString phoneNo, QString uname, QString pwdMd5);
    static QCoro::Task<SdkDummyResponse> modifyPwd(QString phoneNo, QString email, QString newPwdMd5, QString oldPwdMd5);
    // Sends both keys, also when empty.
    static QCoro::Task<SdkDummyResponse> modifySubAccountPwd(QString userName, QString pwdMd5);
    static QCoro::Task<SdkDummyResponse> modifyNickname(QString nickName);
    static QCoro::Task<SdkResponse<SdkUserAdd>> modifyEmail(QString email, QString captcha);
    static QCoro::Task<SdkResponse<SdkUserAdd>> modifyPhoneNo(QString phoneNo, QString captcha);
    static QCoro::Task<SdkResponse<SdkUserAdd>> modifyUserAccount(QString userName);
    static QCoro::Task<SdkDummyResponse> modifyUserMemo(QString phoneNo, QString uname, QString memo);
    // Sends the image bytes themselves as the body (application/octet-stream).
    static QCoro::Task<SdkDummyResponse> uploadPhoto(QByteArray bytes);
    // The account's mobile terminals (`type` = "mobile").
    static QCoro::Task<SdkResponse<SdkTotalList<SdkListDev>>> getTerminalList();
};
