#include "nas_video_player/mpv/mpv_log_text.h"

#include "nas_sdk/log/redaction.h"

#include <QRegularExpression>

namespace MpvLogText {

QString redacted(const QString& text)
{
    // The serial is not a secret elsewhere in the log, but a stream address carries it beside
    // the session id, so both go.
    static const QRegularExpression serial(QStringLiteral(R"((?<![\w.\-])(nas=)[^&;#"'\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = Redaction::redactText(text);
    result.replace(serial, QStringLiteral("\\1***"));
    return result;
}

} // namespace MpvLogText
