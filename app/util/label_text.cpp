/*
 * Chooses separators by the locale of the given text table: Simplified Chinese gets full-width
 * marks and no word gap, any other locale the English forms. withColon replaces the ending of a
 * label, while punctuated converts the marks inside a whole text.
 */
#include "app/util/label_text.h"

namespace label_text {
namespace {

bool chinese(const nas_file_manager::Translations& texts)
{
    return texts.meta().locale == nas_file_manager::AppLocale::zhCn;
}

const QChar fullWidthColon(0xFF1A);
const QChar fullWidthComma(0xFF0C);

} // namespace

QString colon(const nas_file_manager::Translations& texts)
{
    return chinese(texts) ? QString(fullWidthColon) : QStringLiteral(": ");
}

QString comma(const nas_file_manager::Translations& texts)
{
    return chinese(texts) ? QString(fullWidthComma) : QStringLiteral(", ");
}

QString wordGap(const nas_file_manager::Translations& texts)
{
    return chinese(texts) ? QString() : QStringLiteral(" ");
}

QString withColon(const QString& label, bool chinese)
{
    // Walks back over spaces and both kinds of colon, so "Size ： " becomes "Size: " in English and
    // no colon is doubled. A label made only of these leaves just the separator.
    qsizetype end = label.size();
    while (end > 0) {
        const QChar last = label.at(end - 1);
        if (!last.isSpace() && last != QLatin1Char(':') && last != fullWidthColon) {
            break;
        }
        --end;
    }
    return label.left(end) + (chinese ? QString(fullWidthColon) : QStringLiteral(": "));
}

QString withColon(const QString& label, const nas_file_manager::Translations& texts)
{
    return withColon(label, chinese(texts));
}

QString punctuated(const QString& text, const nas_file_manager::Translations& texts)
{
    if (chinese(texts)) {
        return text;
    }
    QString english;
    // Room for a few added spaces; a longer result still grows as needed.
    english.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != fullWidthColon && c != fullWidthComma) {
            english += c;
            continue;
        }
        // For example, "A：B，" becomes "A: B,".
        english += c == fullWidthColon ? QLatin1Char(':') : QLatin1Char(',');
        // One space after it, none at the end.
        if (i + 1 < text.size() && !text.at(i + 1).isSpace()) {
            english += QLatin1Char(' ');
        }
    }
    return english;
}

} // namespace label_text
