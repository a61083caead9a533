#include "app/pages/poster/detail/film_year_text.h"

#include "app/util/label_text.h"

#include <algorithm>

QString filmYearText(const QString& releaseYear, const nas_file_manager::Translations& texts)
{
    const QString year = releaseYear.left(20);
    if (!year.trimmed().isEmpty()) {
        return label_text::punctuated(texts.poster().year({year}), texts);
    }
    // The label is the pattern's text up to its colon (an empty year leaves "年份：年").
    const QString pattern = texts.poster().year({QString()});
    const qsizetype colon = std::max(pattern.lastIndexOf(QLatin1Char(':')), pattern.lastIndexOf(QChar(0xFF1A)));
    return label_text::withColon(colon >= 0 ? pattern.left(colon) : pattern, texts) + QLatin1Char('-');
}
