#pragma once

#include "nas_sdk/api/app_center/app_center_call.h"
#include "nas_sdk/api/app_center/app_center_failure.h"
#include "nas_sdk/error/auth_errors.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The log entries of the app-centre requests. Every address, query, header and body goes
// through the redaction, so no entry carries a session id, a password or a verification code.
namespace AppCenterLog {

using Json = nlohmann::ordered_json;

// The address as sent, without its query, secrets masked.
QString address(const QUrl& url);
// The address as sent with its query (the session included), secrets masked.
QString fullAddress(const QUrl& url);

// "[REQUEST] <class>", the time, "🔗 完整URL: ...", "方法: ...", "路径: ...", the query and body
// entries; tag " REQUEST_DETAILS".
QString requestBlock(const AppCenterCall& call, const QUrl& url, const QDateTime& time);

// "[RESPONSE] <class>", "📆 <time>", "✅ 请求成功", "🔗 URL: ...", the elapsed time, the status,
// "📝 响应头:" with each header, "📨 响应数据:" with the body as indented JSON; tag
// " RESPONSE_SUCCESS".
QString responseBlock(const QString& className, const QDateTime& time, const QUrl& url, qint64 elapsedMs,
    std::optional<int> status, const QList<QNetworkReply::RawHeaderPair>& headers, const Json& body);

// "[<method>] <full address> - 业务成功", or "... - 业务失败" followed by the status, the error, the
// raw body and the log id, one per line.
QString businessOutcome(RequestMethod method, const QUrl& url, bool status, const AuthErrors& error,
    const std::optional<Json>& rawData, const std::optional<QString>& logId);

// "[NETWORK ERROR] <class>", the time, the full address, the elapsed time, the failure kind and
// message, and the answer's status and body when an answer with a body came; tag " NETWORK_ERROR".
QString networkErrorBlock(const QString& className, const QDateTime& time, const QUrl& url, qint64 elapsedMs,
    const AppCenterFailure& failure, std::optional<int> status, const std::optional<Json>& answerBody);

// The boxed "业务层错误处理" entry: class, path, failure kind and message, the answer's status and
// body when one came, and the business error it stands for; tag " BUSINESS_ERROR".
QString businessErrorBlock(const QString& className, const QString& path, const AppCenterFailure& failure,
    std::optional<int> status, const std::optional<Json>& answerBody);

// The failed answer as read: its status, error, log id and raw body; tag "ERROR_RESPONSE".
QString errorResponseBlock(const QString& className, bool status, const AuthErrors& error,
    const std::optional<QString>& logId, const std::optional<Json>& rawData);

// "[UNHANDLED ERROR] <class>", the time, the full address (or "<未获取到URL>"), the elapsed time,
// "🚨 错误类型: ...", "💥 错误详情: ..."; tag " UNHANDLED_ERROR".
QString unhandledErrorBlock(const QString& className, const QDateTime& time, const std::optional<QUrl>& url,
    qint64 elapsedMs, const QString& errorType, const QString& errorText);

// A JSON value in one line, secrets masked.
QString compact(const Json& value);

} // namespace AppCenterLog
