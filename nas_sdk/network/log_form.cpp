#include "nas_sdk/network/log_form.h"

#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/network/bounded_log_text.h"

#include <QUrlQuery>

#include <algorithm>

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
    // A masked head may be shorter than the cut: it is then kept whole.
    qsizetype kept = std::min(maxLength, head.size());
    if (kept > 0 && head.at(kept - 1).isHighSurrogate()) {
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
        return BoundedLogText::ofText(body.get_ref<const std::string&>(), maxBodyLength);
    }
    return BoundedLogText::of(body, maxBodyLength);
}

QString map(const Json& map)
{
    return LogMessage(Redaction::redact(map)).text();
}

namespace {

QString maskedAddress(const QUrl& url)
{
    // A query value may carry an address of its own (?next=...%3Fsid%3D...), whose secrets only
    // show once the value is decoded.
    QUrlQuery query(url);
    QList<QPair<QString, QString>> items = query.queryItems(QUrl::FullyDecoded);
    bool changed = false;
    for (auto& [key, value] : items) {
        const QString redacted = Redaction::isSecretKey(key) ? value : Redaction::redactText(value);
        if (redacted != value) {
            value = redacted;
            changed = true;
        }
    }
    if (!changed) {
        return Redaction::redactText(url.toString(QUrl::FullyEncoded));
    }
    QUrl masked(url);
    QUrlQuery maskedQuery;
    maskedQuery.setQueryItems(items);
    masked.setQuery(maskedQuery);
    return Redaction::redactText(masked.toString(QUrl::FullyEncoded));
}

} // namespace

QString address(const QUrl& url)
{
    // An answer logs its address twice (its block and its line): the last one is kept.
    thread_local QUrl lastUrl;
    thread_local QString lastText;
    if (lastText.isNull() || url != lastUrl) {
        lastText = maskedAddress(url);
        lastUrl = url;
    }
    return lastText;
}

} // namespace LogForm
