#pragma once

#include "nas_sdk/error/auth_errors.h"
#include "nas_sdk/network/transport_failure.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <memory>
#include <optional>

// Why an app-centre request got no answer it could use: a transport failure, or an answer
// whose HTTP status lies outside 200 to 299.
struct AppCenterFailure {
    // The answer's status was outside 200 to 299; `kind` is then unused.
    bool badStatus = false;
    TransportFailureKind kind = TransportFailureKind::unknown;
    QString message;

    // "badResponse" for a bad status, otherwise the transport failure's kind ("connectionError" ...).
    QString kindName() const;
};

// The client code and the message of the error answer that stands for a failure when no answer
// body says more.
struct AppCenterErrorText {
    QString code;
    QString message;

    friend bool operator==(const AppCenterErrorText&, const AppCenterErrorText&) = default;
};

// By kind: time-outs "Local_Msg_Network_Error" "请求超时", a bad certificate "证书错误", a bad status
// "服务器响应错误", a connection error "连接错误", a cancelled request "Local_Msg_Canceled_Error"
// "请求取消", anything else "Local_Msg_Network_Error" "未知网络错误".
AppCenterErrorText errorTextOf(const AppCenterFailure& failure);

// The business error that logs show for a failure. Its reason is the body's first present `msg`,
// `error` or `message` (map bodies only), else the failure's message; a text reason goes through
// AuthErrors::fromString. Without one, a cancelled request maps to CancelByUser and the rest to
// LocalNetworkError.
std::shared_ptr<const AuthErrors> businessErrorOf(const AppCenterFailure& failure,
    const std::optional<nlohmann::ordered_json>& answerBody);
