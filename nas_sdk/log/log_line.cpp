#include "nas_sdk/log/log_line.h"

#include "nas_sdk/util/visible_name.h"

#include <algorithm>
#include <iterator>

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
    static constexpr char16_t hexDigits[] = u"0123456789ABCDEF";
    QString visible;
    visible.reserve(text.size() + 16);
    // The plain runs between written-out characters are copied whole.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t character = text[i].unicode();
        if (!isWrittenOut(character)) {
            continue;
        }
        visible += text.sliced(runStart, i - runStart);
        const char16_t written[] = {u'<', u'U', u'+', hexDigits[character >> 12], hexDigits[(character >> 8) & 0xF],
            hexDigits[(character >> 4) & 0xF], hexDigits[character & 0xF], u'>'};
        visible += QStringView(written, std::size(written));
        runStart = i + 1;
    }
    visible += text.sliced(runStart);
    return visible;
}

QString formatLogLine(const LogMsg& message)
{
    const QString time = message.time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return logLevelLabel(message.level) + QStringLiteral(" TIME: ") + time + QLatin1Char(' ') + visibleLogText(message.message.text());
}
