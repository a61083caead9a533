#include "nas_sdk/log/log_line.h"

#include "nas_sdk/util/visible_name.h"

QString logLevelLabel(LogLevel level)
{
    switch (level) {
    case LogLevel::trace:
        return QStringLiteral("[T]");
    case LogLevel::debug:
        return QStringLiteral("[D]");
    case LogLevel::info:
        return QStringLiteral("[I]");
    case LogLevel::warning:
        return QStringLiteral("[W]");
    case LogLevel::error:
        return QStringLiteral("[E]");
    case LogLevel::fatal:
        return QStringLiteral("[FATAL]");
    }
    return QStringLiteral("[?]");
}

QString formatLogLine(const LogMsg& message)
{
    const QString time = message.time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return logLevelLabel(message.level) + QStringLiteral(" TIME: ") + time + QLatin1Char(' ') + VisibleName::of(message.message.text());
}
