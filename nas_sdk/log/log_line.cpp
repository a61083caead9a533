#include "nas_sdk/log/log_line.h"

#include "nas_sdk/util/visible_name.h"

#include <algorithm>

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

namespace {

bool isWrittenOut(char16_t character)
{
    return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == u'\u2028'
           || character == u'\u2029' || VisibleName::isBidiControl(character);
}

} // namespace

QString visibleLogText(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), [](QChar character) { return isWrittenOut(character.unicode()); })) {
        return text.toString();
    }
    QString visible;
    visible.reserve(text.size() + 16);
    for (const QChar character : text) {
        if (isWrittenOut(character.unicode())) {
            visible += QStringLiteral("<U+%1>").arg(static_cast<uint>(character.unicode()), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            visible += character;
        }
    }
    return visible;
}

QString formatLogLine(const LogMsg& message)
{
    const QString time = message.time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return logLevelLabel(message.level) + QStringLiteral(" TIME: ") + time + QLatin1Char(' ') + visibleLogText(message.message.text());
}
