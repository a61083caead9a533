/*
 * Turns a message into one line of text: level label, local time, and the text with its control
 * and reordering characters spelled out. formatLogLine() joins the parts; the line feed is left to
 * the outputs. Time and text each have a quick path for the usual case and a slower one for the
 * rest.
 */
#include "nas_sdk/log/log_line.h"

#include "nas_sdk/util/visible_name.h"

#include <algorithm>
#include <ctime>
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
    // Reached by a value that no case names, so such a line still gets a label.
    return QStringLiteral("[?]");
}

namespace {

bool isWrittenOut(char16_t character)
{
    // A tab is below 0x20 and is therefore written out as well.
    return character < 0x20 || (character >= 0x7F && character <= 0x9F) || character == u'\u2028'
           || character == u'\u2029' || VisibleName::isBidiControl(character);
}

} // namespace

QString visibleLogText(QStringView text)
{
    // Most texts need no change and are returned without building a second one piece by piece.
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
        // A UTF-16 unit has 16 bits, so four hex digits always suffice: 0x202E splits into 2, 0, 2
        // and E and gives "<U+202E>".
        const char16_t written[] = {u'<', u'U', u'+', hexDigits[character >> 12], hexDigits[(character >> 8) & 0xF],
            hexDigits[(character >> 4) & 0xF], hexDigits[character & 0xF], u'>'};
        visible += QStringView(written, std::size(written));
        runStart = i + 1;
    }
    // The rest after the last written-out character; empty when the text ended with one. For "a",
    // line feed, "b" the loop has added "a<U+000A>" and this adds "b".
    visible += text.sliced(runStart);
    return visible;
}

namespace {

// "yyyy-MM-ddTHH:mm:ss.zzz" in local time. The zone's rules are those last loaded (Qt loads them
// again at each of its own local readings), so that a line does not look at the zone's file.
QString localTimeText(const QDateTime& time)
{
    if (!time.isValid()) {
        return {};
    }
    const qint64 msecs = time.toMSecsSinceEpoch();
    // Rounds down also before 1970, where plain division rounds towards zero: -1 ms gives second
    // -1 and 999 ms, not second 0 and -1 ms.
    const qint64 seconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
    const int millis = static_cast<int>(msecs - seconds * 1000);
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local {};
    // The code below writes exactly four year digits, so other years, and times the C library
    // cannot convert, go through Qt.
    if (localtime_r(&whole, &local) == nullptr || local.tm_year + 1900 < 1000 || local.tm_year + 1900 > 9999) {
        return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    // Exactly the 23 characters of the format, without a terminating zero; the length is passed on
    // explicitly.
    char16_t text[23];
    char16_t* at = text;
    // Fills the digits from the right, which pads with zeros: 7 in two digits gives "07". An
    // `after` of 0 adds no separator.
    const auto put = [&at](int value, int digits, char16_t after) {
        for (int place = digits - 1; place >= 0; --place) {
            at[place] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        }
        at += digits;
        if (after != 0) {
            *at++ = after;
        }
    };
    put(local.tm_year + 1900, 4, u'-');
    // tm_mon counts from 0, tm_year above from 1900.
    put(local.tm_mon + 1, 2, u'-');
    put(local.tm_mday, 2, u'T');
    put(local.tm_hour, 2, u':');
    put(local.tm_min, 2, u':');
    put(local.tm_sec, 2, u'.');
    put(millis, 3, 0);
    return QString(reinterpret_cast<const QChar*>(text), static_cast<qsizetype>(std::size(text)));
}

} // namespace

QString formatLogLine(const LogMsg& message)
{
    const QString time = localTimeText(message.time);
    return logLevelLabel(message.level) + QStringLiteral(" TIME: ") + time + QLatin1Char(' ') + visibleLogText(message.message.text());
}
