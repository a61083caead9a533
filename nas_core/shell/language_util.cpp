/*
 * Gives the code of the current interface language and the translated names of three-letter
 * language codes.
 */
#include "nas_core/shell/language_util.h"

#include "nas_core/i18n/strings.g.h"

#include <algorithm>

// The 44 is part of the return type, so adding a code means raising it here and in the header.
const std::array<const char*, 44>& LanguageUtil::knownCodes()
{
    static const std::array<const char*, 44> codes {"kor", "eng", "cze", "dan", "ger", "gre", "spa", "fin", "fre",
        "hun", "ind", "ita", "jpn", "dut", "nor", "pol", "por", "rum", "slo", "swe", "tha", "tur", "chi", "est",
        "heb", "hin", "hrv", "afr", "bul", "cat", "ell", "gle", "lat", "lav", "lit", "ara", "fil", "may", "nob",
        "rus", "ukr", "vie", "baq", "glg"};
    return codes;
}

QString LanguageUtil::getLanguageCode()
{
    const auto locale = nas_core::LocaleSettings::currentLocale();
    // The locale's numeric value is the index, so supportedCodes must list its entries in that
    // same order.
    const auto& codes = nas_core::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)];
    return (codes.countryCode.isEmpty() ? codes.languageCode : codes.countryCode).toUpper();
}

QString LanguageUtil::convertLanguageCodeToChinese(const QString& code)
{
    const auto& codes = knownCodes();
    const bool known = std::any_of(codes.begin(), codes.end(), [&code](const char* c) { return code == QLatin1String(c); });
    if (!known) {
        return code;
    }
    // The code becomes part of the lookup key, hence the check against the list first; a listed
    // code without a text comes back as it is.
    return nas_core::t()[QStringLiteral("subtitlesLanguage.") + code].text().value_or(code);
}
