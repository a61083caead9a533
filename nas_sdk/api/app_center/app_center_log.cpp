/*
 * Builds the text of the log entries for each stage of an app-centre request; it returns strings
 * and leaves the writing to the caller. A block gathers its lines in a QStringList, adds optional
 * parts only when their data is there, and joins all with line feeds. Addresses go through
 * LogForm, while JSON, header values and failure messages go through Redaction before they join a
 * line. JSON takes one of two shapes: one line from compact, or an indented dump from
 * appendIndentedJson.
 */
#include "nas_sdk/api/app_center/app_center_log.h"

#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/log_form.h"

#include <QStringList>
#include <QUrlQuery>

namespace {

using Json = nlohmann::ordered_json;

const QString indent = QStringLiteral("   ");
const QString entryIndent = QStringLiteral("      ");

// The tag goes through QLatin1String, so it must stay Latin-1; the rule before it is 50 characters
// long.
QString closing(const char* tag)
{
    return QString(50, QChar(u'─')) + QLatin1Char(' ') + QLatin1String(tag);
}

QString timeText(const QDateTime& time)
{
    return time.toString(Qt::ISODateWithMs);
}

// Text comes out bare, without JSON quotes, and is not masked here, so a caller must redact first,
// as appendEntries does for the whole map.
QString valueText(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>()) : AppCenterLog::compact(value);
}

// "name: value" lines of a map's entries (secrets masked), or the value itself.
void appendEntries(QStringList& lines, const QString& prefix, const Json& value)
{
    if (!value.is_object()) {
        lines << prefix + AppCenterLog::compact(value);
        return;
    }
    // The masked copy needs a name: items() only refers to its map, and a temporary would be gone
    // before the loop body runs.
    const Json masked = Redaction::redact(value);
    for (const auto& [key, member] : masked.items()) {
        lines << prefix + QString::fromStdString(key) + QStringLiteral(": ") + valueText(member);
    }
}

// The body as JSON indented by two spaces, each line after the block's indent.
void appendIndentedJson(QStringList& lines, const Json& body)
{
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters. The
    // default handler would throw, and logging an odd answer would then end the request as an
    // unhandled error.
    const QString text = QString::fromStdString(Redaction::redact(body).dump(2, ' ', false, Json::error_handler_t::replace));
    // JSON escapes line feeds inside texts, so the split cuts only at the breaks of the layout.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        lines << indent + line;
    }
}

QString elapsedLine(qint64 elapsedMs)
{
    return indent + QStringLiteral("⏱️ 耗时: %1ms").arg(elapsedMs);
}

} // namespace

namespace AppCenterLog {

QString compact(const Json& value)
{
    // Indent -1 puts the whole value on one line; line feeds inside texts stay escaped, so an
    // entry that promises one line per field keeps it.
    return QString::fromStdString(Redaction::redact(value).dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString address(const QUrl& url)
{
    return LogForm::address(url.adjusted(QUrl::RemoveQuery));
}

QString fullAddress(const QUrl& url)
{
    return LogForm::address(url);
}

QString requestBlock(const AppCenterCall& call, const QUrl& url, const QDateTime& time)
{
    QStringList lines {
        QStringLiteral("[REQUEST] ") + call.className,
        indent + timeText(time),
        indent + QStringLiteral("🔗 完整URL: ") + fullAddress(url),
        indent + QStringLiteral("方法: ") + QString::fromLatin1(httpMethodOf(call.method)),
        indent + QStringLiteral("路径: ") + call.path,
    };
    // Decoding comes first, so isSecretKey sees the plain key and the log the plain value: "a%20b"
    // reads "a b". Repeated keys keep one line each.
    const QList<QPair<QString, QString>> query = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    if (!query.isEmpty()) {
        lines << indent + QStringLiteral("查询参数:");
        for (const auto& [key, value] : query) {
            lines << entryIndent + key + QStringLiteral(": ") + (Redaction::isSecretKey(key) ? Redaction::mask(value) : Redaction::redactText(value));
        }
    }
    // A body that is present but empty still gets its heading: NasAppDownload with an empty name
    // sends {}, which logs the heading without entries.
    if (call.body) {
        lines << indent + QStringLiteral("请求体:");
        appendEntries(lines, entryIndent, *call.body);
    }
    lines << closing("REQUEST_DETAILS");
    return lines.join(QLatin1Char('\n'));
}

QString responseBlock(const QString& className, const QDateTime& time, const QUrl& url, qint64 elapsedMs,
    std::optional<int> status, const QList<QNetworkReply::RawHeaderPair>& headers, const Json& body)
{
    QStringList lines {
        QStringLiteral("[RESPONSE] ") + className,
        indent + QStringLiteral("📆 ") + timeText(time),
        indent + QStringLiteral("✅ 请求成功"),
        indent + QStringLiteral("🔗 URL: ") + address(url),
        elapsedLine(elapsedMs),
        indent + QStringLiteral("📊 状态码: ") + (status ? QString::number(*status) : QStringLiteral("null")),
        indent + QStringLiteral("📝 响应头:"),
    };
    for (const auto& [name, value] : headers) {
        // Qt joins repeated Set-Cookie headers with line feeds.
        const QString values = QString::fromUtf8(value).replace(QLatin1Char('\n'), QStringLiteral(", "));
        lines << entryIndent + QString::fromUtf8(name) + QStringLiteral(": ") + Redaction::redactText(values);
    }
    lines << indent + QStringLiteral("📨 响应数据:");
    // A null body gets a placeholder, so it can't be taken for JSON content.
    if (body.is_null()) {
        lines << indent + QStringLiteral("<无响应数据>");
    } else {
        appendIndentedJson(lines, body);
    }
    lines << closing("RESPONSE_SUCCESS");
    return lines.join(QLatin1Char('\n'));
}

QString businessOutcome(RequestMethod method, const QUrl& url, bool status, const AuthErrors& error,
    const std::optional<Json>& rawData, const std::optional<QString>& logId)
{
    const QString head = QLatin1Char('[') + toString(method) + QStringLiteral("] ") + fullAddress(url);
    // This status is the envelope's own, not the HTTP one: an HTTP 200 whose envelope says false
    // is logged as a business failure. The error, raw body and log id are used only in that case.
    if (status) {
        return head + QStringLiteral(" - 业务成功");
    }
    return QStringList {
        head + QStringLiteral(" - 业务失败"),
        QStringLiteral("响应状态: false"),
        QStringLiteral("错误消息: ") + error.toString(),
        QStringLiteral("响应数据: ") + (rawData ? compact(*rawData) : QStringLiteral("null")),
        QStringLiteral("日志ID: ") + logId.value_or(QStringLiteral("null")),
    }.join(QLatin1Char('\n'));
}

QString networkErrorBlock(const QString& className, const QDateTime& time, const QUrl& url, qint64 elapsedMs,
    const AppCenterFailure& failure, std::optional<int> status, const std::optional<Json>& answerBody)
{
    QStringList lines {
        QStringLiteral("[NETWORK ERROR] ") + className,
        indent + QStringLiteral("📆 ") + timeText(time),
        indent + QStringLiteral("🔗 URL: ") + fullAddress(url),
        elapsedLine(elapsedMs),
        indent + QStringLiteral("❗ 错误类型: ") + failure.kindName(),
    };
    if (!failure.message.isEmpty()) {
        lines << indent + QStringLiteral("🚨 错误消息: ") + Redaction::redactText(failure.message);
    }
    // Both are needed here. Request::run passes no body when the answer's body is null, so a 502
    // without a body shows neither its status nor data in this block; businessErrorBlock still
    // gives the status.
    if (status && answerBody) {
        lines << indent + QStringLiteral("📊 状态码: ") + QString::number(*status);
        lines << indent + QStringLiteral("📦 响应数据:");
        appendIndentedJson(lines, *answerBody);
    }
    lines << closing("NETWORK_ERROR");
    return lines.join(QLatin1Char('\n'));
}

QString businessErrorBlock(const QString& className, const QString& path, const AppCenterFailure& failure,
    std::optional<int> status, const std::optional<Json>& answerBody)
{
    const QString bar = QStringLiteral("│ ");
    QStringList lines {
        QStringLiteral("┌──────────────────── 业务层错误处理 ────────────────────"),
        bar + QStringLiteral("请求类: ") + className,
        bar + QStringLiteral("路径: ") + path,
        bar + QStringLiteral("错误类型: ") + failure.kindName(),
        bar + QStringLiteral("错误消息: ") + Redaction::redactText(failure.message),
    };
    if (status) {
        lines << bar + QStringLiteral("服务器状态码: ") + QString::number(*status);
        lines << bar + QStringLiteral("服务器响应:");
        // A status without a body passes a null value, which takes the branch of appendEntries for
        // values that are no map.
        appendEntries(lines, bar + QStringLiteral("  "), answerBody.value_or(Json()));
    }
    // This error is worked out for the log alone and can differ from the one the caller gets. For
    // a 500 with {"message":"x"} it comes from "x", while NasResponse::fromJson finds no envelope
    // and uses dataFormatErrorCode.
    lines << bar + QStringLiteral("转换后的业务错误: ") + businessErrorOf(failure, answerBody)->toString();
    lines << QStringLiteral("└──────────────────── 错误处理结束 ──────────────────── BUSINESS_ERROR");
    return lines.join(QLatin1Char('\n'));
}

// Request::failed calls this after reading the body as a NasResponse, so the status is what the
// envelope claims: an HTTP 500 with {"status":true,"msg":""} prints true.
QString errorResponseBlock(const QString& className, bool status, const AuthErrors& error,
    const std::optional<QString>& logId, const std::optional<Json>& rawData)
{
    return QStringList {
        QStringLiteral("[ERROR RESPONSE] ") + className,
        indent + QStringLiteral("响应状态: ") + (status ? QStringLiteral("true") : QStringLiteral("false")),
        indent + QStringLiteral("错误类型: ") + error.toString(),
        indent + QStringLiteral("日志ID: ") + logId.value_or(QStringLiteral("null")),
        indent + QStringLiteral("响应数据: ") + (rawData ? compact(*rawData) : QStringLiteral("null")),
        closing("ERROR_RESPONSE"),
    }.join(QLatin1Char('\n'));
}

// The address is optional because an exception may come while the request is still being prepared,
// before Request::run has a URL; the placeholder then takes its place.
QString unhandledErrorBlock(const QString& className, const QDateTime& time, const std::optional<QUrl>& url,
    qint64 elapsedMs, const QString& errorType, const QString& errorText)
{
    QStringList lines {
        QStringLiteral("[UNHANDLED ERROR] ") + className,
        indent + QStringLiteral("📆 ") + timeText(time),
        indent + QStringLiteral("🔗 URL: ") + (url ? fullAddress(*url) : QStringLiteral("<未获取到URL>")),
        elapsedLine(elapsedMs),
        indent + QStringLiteral("🚨 错误类型: ") + errorType,
    };
    if (!errorText.isEmpty()) {
        lines << indent + QStringLiteral("💥 错误详情: ") + Redaction::redactText(errorText);
    }
    lines << closing("UNHANDLED_ERROR");
    return lines.join(QLatin1Char('\n'));
}

} // namespace AppCenterLog
