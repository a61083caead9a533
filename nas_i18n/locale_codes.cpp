/*
 * Parses locale tags into codes and picks the closest supported locale. supportedIndexOfTag chains
 * the two: codesOfTag gives codes or nothing, then bestSupportedIndex tries ever looser matches,
 * so the outcome is an index and not an error. For an empty list it is still 0, which names no
 * element there.
 */
#include "nas_i18n/locale_codes.h"

#include <QRegularExpression>

namespace nas_i18n {

std::optional<LocaleCodes> codesOfTag(const QString& tag)
{
    // The whole text: "$" alone would also let a final line feed through ("zh_CN\n").
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "([a-z]{2,3})(?:[_-]([A-Za-z]{4}))?(?:[_-]([A-Z]{2}|[0-9]{3}))?")));
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // captured() gives an empty string for an optional group that took no part, which is how
    // LocaleCodes marks an absent code.
    return LocaleCodes { match.captured(1), match.captured(2), match.captured(3) };
}

int bestSupportedIndex(std::span<const LocaleCodes> supported, const LocaleCodes& wanted)
{
    const auto count = static_cast<int>(supported.size());
    if (wanted.scriptCode.isEmpty()) {
        for (int i = 0; i < count; ++i) {
            if (supported[i].languageCode == wanted.languageCode
                && supported[i].countryCode == wanted.countryCode) {
                return i;
            }
        }
    }
    int firstOfLanguage = -1;
    int sameLanguage = 0;
    int firstOfLanguageAndCountry = -1;
    for (int i = 0; i < count; ++i) {
        if (supported[i].languageCode != wanted.languageCode) {
            continue;
        }
        ++sameLanguage;
        if (firstOfLanguage < 0) {
            firstOfLanguage = i;
        }
        if (firstOfLanguageAndCountry < 0 && supported[i].countryCode == wanted.countryCode) {
            firstOfLanguageAndCountry = i;
        }
    }
    // A single locale of the language wins whatever its country: with en and zh_CN supported,
    // zh_TW gives index 1.
    if (sameLanguage == 1) {
        return firstOfLanguage;
    }
    if (sameLanguage == 0) {
        // Two empty countries count as equal: "fr" against zh_CN, en gives index 1.
        for (int i = 0; i < count; ++i) {
            if (supported[i].countryCode == wanted.countryCode) {
                return i;
            }
        }
        return 0;
    }
    if (wanted.countryCode.isEmpty() || firstOfLanguageAndCountry < 0) {
        return firstOfLanguage;
    }
    return firstOfLanguageAndCountry;
}

int supportedIndexOfTag(std::span<const LocaleCodes> supported, const QString& tag)
{
    const std::optional<LocaleCodes> codes = codesOfTag(tag);
    return codes ? bestSupportedIndex(supported, *codes) : 0;
}

// The script is dropped, so the codes of "zh-Hans-CN" come back as "zh_CN".
QString tagOf(const LocaleCodes& codes)
{
    return codes.countryCode.isEmpty() ? codes.languageCode
                                       : codes.languageCode + u'_' + codes.countryCode;
}

} // namespace nas_i18n
