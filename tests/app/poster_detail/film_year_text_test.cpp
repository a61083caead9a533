// The detail's year line in both languages, with and without a year.
#include "app/pages/poster/detail/film_year_text.h"

#include <gtest/gtest.h>

namespace {

using nas_file_manager::AppLocale;

struct YearCase {
    const char* name;
    AppLocale locale;
    const char16_t* year;
    const char16_t* shown;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of YearCase. It names
// the case in messages instead of dumping the struct's bytes.
void PrintTo(const YearCase& yearCase, std::ostream* out)
{
    *out << yearCase.name;
}

class FilmYearText : public ::testing::TestWithParam<YearCase> { };

TEST_P(FilmYearText, ReadsAsTheLanguageWritesALabel)
{
    // Must precede t(), which supplies the texts of the current locale.
    nas_file_manager::LocaleSettings::setLocaleSync(GetParam().locale);
    EXPECT_EQ(filmYearText(QString::fromUtf16(GetParam().year), nas_file_manager::t()), QString::fromUtf16(GetParam().shown));
}

// Chinese uses the full-width colon and adds a character after the year, but not after the "-". A
// year of two spaces counts as none.
INSTANTIATE_TEST_SUITE_P(Cases, FilmYearText,
    ::testing::Values(YearCase {"englishYear", AppLocale::en, u"2011", u"Year: 2011"},
        YearCase {"chineseYear", AppLocale::zhCn, u"2011", u"年份\uFF1A2011年"},
        YearCase {"englishNoYear", AppLocale::en, u"", u"Year: -"},
        YearCase {"chineseNoYear", AppLocale::zhCn, u"", u"年份\uFF1A-"},
        YearCase {"chineseBlankYear", AppLocale::zhCn, u"  ", u"年份\uFF1A-"}),
    [](const ::testing::TestParamInfo<YearCase>& row) { return std::string(row.param.name); });

} // namespace
