/*
 * Maps a failed request to the two forms its users need: a code and message for the error answer,
 * and an AuthErrors object for the business log entry. Both test badStatus before trusting kind,
 * which means nothing once an answer with a bad status came.
 */
#include "nas_sdk/api/app_center/app_center_failure.h"

using Json = nlohmann::ordered_json;

namespace {

const QString networkErrorCode = QStringLiteral("Local_Msg_Network_Error");
const QString canceledErrorCode = QStringLiteral("Local_Msg_Canceled_Error");

// The first of the keys whose value is not null; null when none is.
Json firstPresent(const Json& map, std::initializer_list<const char*> keys)
{
    // The order of the keys decides, not that of the map: {"error":"x","msg":null} skips msg and
    // gives "x".
    for (const char* key : keys) {
        const auto found = map.find(key);
        if (found != map.end() && !found->is_null()) {
            return *found;
        }
    }
    return nullptr;
}

} // namespace

QString AppCenterFailure::kindName() const
{
    return badStatus ? QStringLiteral("badResponse") : toString(kind);
}

AppCenterErrorText errorTextOf(const AppCenterFailure& failure)
{
    if (failure.badStatus) {
        return {networkErrorCode, QStringLiteral("服务器响应错误")};
    }
    switch (failure.kind) {
    case TransportFailureKind::connectionTimeout:
    case TransportFailureKind::receiveTimeout:
        return {networkErrorCode, QStringLiteral("请求超时")};
    case TransportFailureKind::badCertificate:
        return {networkErrorCode, QStringLiteral("证书错误")};
    case TransportFailureKind::connectionError:
        return {networkErrorCode, QStringLiteral("连接错误")};
    // The one kind with its own code; other failures share networkErrorCode and differ in message
    // only.
    case TransportFailureKind::cancel:
        return {canceledErrorCode, QStringLiteral("请求取消")};
    case TransportFailureKind::unknown:
        break;
    }
    return {networkErrorCode, QStringLiteral("未知网络错误")};
}

std::shared_ptr<const AuthErrors> businessErrorOf(const AppCenterFailure& failure, const std::optional<Json>& answerBody)
{
    Json reason = answerBody && answerBody->is_object() ? firstPresent(*answerBody, {"msg", "error", "message"}) : Json();
    // Only a null reason falls back to the message. {"msg":5} keeps 5, which is no text, so the
    // message is ignored and the choice below decides.
    if (reason.is_null() && !failure.message.isEmpty()) {
        reason = failure.message.toStdString();
    }
    if (reason.is_string()) {
        return AuthErrors::fromString(QString::fromStdString(reason.get_ref<const std::string&>()));
    }
    if (!failure.badStatus && failure.kind == TransportFailureKind::cancel) {
        return std::make_shared<const CancelByUser>();
    }
    return std::make_shared<const LocalNetworkError>();
}
