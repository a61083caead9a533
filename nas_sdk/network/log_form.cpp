#include "nas_sdk/network/log_form.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/bounded_log_text.h"

using Json = nlohmann::ordered_json;

namespace LogForm {

QString truncated(const QString& text)
{
    return truncated(text, text.size());
}

QString truncated(const QString& head, qsizetype totalLength, qsizetype maxLength)
{
    if (totalLength <= maxLength) {
        return head;
    }
    qsizetype kept = maxLength;
    if (head.at(kept - 1).isHighSurrogate()) {
        --kept; // never half a character
    }
    return head.left(kept) + QStringLiteral("... [TRUNCATED ") + QString::number(totalLength - kept)
           + QStringLiteral(" characters]");
}

QString body(const Json& body)
{
    if (body.is_null()) {
        return QStringLiteral("null");
    }
    if (body.is_string()) {
        return truncated(Redaction::redactText(QString::fromStdString(body.get_ref<const std::string&>())));
    }
    return BoundedLogText::of(body, maxBodyLength);
}

QString map(const Json& map)
{
    return LogMessage(Redaction::redact(map)).text();
}

QString address(const QUrl& url)
{
    return Redaction::redactText(url.toString(QUrl::FullyEncoded));
}

} // namespace LogForm
