/*
 * Formats requests, answers and failures as multi-line text and returns it; writing it to the log
 * is left to the caller. Each block is a list of lines joined with line breaks, so it ends with
 * the closing line and no break after it. The request id in the first line ties an answer or error
 * to its request. Bodies, queries and addresses pass through LogForm or Redaction on their way in,
 * and a new line that can carry such data has to do the same.
 */
#include "nas_sdk/network/request_log.h"

#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/log_form.h"
#include "nas_sdk/network/set_cookie.h"

#include <QMetaEnum>
#include <QStringList>

using Json = nlohmann::ordered_json;

namespace {

// An exchange that got no HTTP answer has no status, which is printed as "null" and not as 0.
QString statusText(std::optional<int> status)
{
    return status ? QString::number(*status) : QStringLiteral("null");
}

QString errorName(QNetworkReply::NetworkError error)
{
    // Looks the name up in Qt's enum data, which gives null for a value without an enumerator; the
    // plain number is printed then.
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return name != nullptr ? QString::fromLatin1(name) : QString::number(error);
}

} // namespace

namespace RequestLog {

QString closingLine()
{
    return QString(50, QLatin1Char('='));
}

QString requestBlock(qint64 requestId, const QByteArray& method, const QString& address, const Json& query,
    const std::optional<Json>& body, const QByteArray& contentType, const Json& extra)
{
    // The address comes as text here, so it is redacted as text, whereas the other two blocks hand
    // a QUrl to LogForm. A missing body prints "null"; a body that is present, even a JSON null,
    // goes through LogForm.
    return QStringList {
        QStringLiteral("==='"),
        QStringLiteral("=== REQUEST [%1] ===").arg(requestId),
        QStringLiteral("URL: ") + QString::fromLatin1(method.toUpper()) + QLatin1Char(' ')
            + Redaction::redactText(address),
        QStringLiteral("Query Parameters: ") + LogForm::map(query),
        QStringLiteral("Body: ") + (body ? LogForm::body(*body) : QStringLiteral("null")),
        QStringLiteral("Content-Type: ") + QString::fromLatin1(contentType),
        QStringLiteral("Extra: ") + LogForm::map(extra),
        closingLine(),
    }.join(QLatin1Char('\n'));
}

QString responseBlock(qint64 requestId, qint64 elapsedMs, const QUrl& url, std::optional<int> status,
    const QList<QByteArray>& setCookieValues, const Json& body)
{
    // Both values are read from the answer's Set-Cookie headers. The session id is masked before
    // it is printed; either one prints "null" when its cookie is absent.
    const std::optional<QString> sid = SetCookie::sid(setCookieValues);
    const std::optional<QString> nas = SetCookie::nas(setCookieValues);
    // With id 7 and 120 ms the first line reads "=== RESPONSE [7] 120ms ===".
    return QStringList {
        QStringLiteral("=== RESPONSE [%1] %2ms ===").arg(requestId).arg(elapsedMs),
        QStringLiteral("URL: ") + LogForm::address(url),
        QStringLiteral("Status Code: ") + statusText(status),
        QStringLiteral("Cookies: "),
        QStringLiteral("  - Session ID: ") + (sid ? Redaction::mask(*sid) : QStringLiteral("null")),
        QStringLiteral("  - NAS SN: ") + nas.value_or(QStringLiteral("null")),
        QStringLiteral("Data: ") + LogForm::body(body),
        closingLine(),
    }.join(QLatin1Char('\n'));
}

QString errorBlock(qint64 requestId, const QUrl& url, const TransportFailure& failure)
{
    // The "Stack Trace" line carries the network error's name, for example
    // "QNetworkReply::ConnectionRefusedError". The failure's message is free text and may quote an
    // address, so it is redacted.
    return QStringList {
        QStringLiteral("=== ERROR [%1] ===").arg(requestId),
        QStringLiteral(" ==="),
        QStringLiteral("URL: ") + LogForm::address(url),
        QStringLiteral("Error Type: ") + toString(failure.kind),
        QStringLiteral("Message: ") + Redaction::redactText(failure.message),
        QStringLiteral("Response: ") + (failure.responseBody ? LogForm::body(*failure.responseBody) : QStringLiteral("null")),
        QStringLiteral("Stack Trace: QNetworkReply::") + errorName(failure.networkError),
        closingLine(),
    }.join(QLatin1Char('\n'));
}

} // namespace RequestLog
