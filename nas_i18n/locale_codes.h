#pragma once

#include <QString>

#include <optional>
#include <span>

namespace nas_i18n {

// The codes of one locale: language, optional script and optional country ("" when absent).
struct LocaleCodes {
    QString languageCode;
    QString scriptCode;
    QString countryCode;

    bool operator==(const LocaleCodes&) const = default;
};

// The codes written in a tag such as "zh_CN" or "zh-Hans-CN"; nothing when the text is not a
// tag (the whole text must match: lower-case language of 2 or 3 letters, then optionally a
// 4-letter script and an upper-case 2-letter or 3-digit country, each after "_" or "-").
std::optional<LocaleCodes> codesOfTag(const QString& tag);

// The index in `supported` that best matches `wanted`, index 0 (the base locale) when nothing
// fits: an exact language and country match (only when no script is asked for), else the one
// locale of that language, else, among several of that language, the first with the country or
// the first of them; with no locale of that language, the first with the same country.
int bestSupportedIndex(std::span<const LocaleCodes> supported, const LocaleCodes& wanted);

// The index of `tag` among `supported`: bestSupportedIndex of its codes, or 0 when it is no tag.
int supportedIndexOfTag(std::span<const LocaleCodes> supported, const QString& tag);

// "en", or "zh_CN": the language code, then "_" and the country code when there is one.
QString tagOf(const LocaleCodes& codes);

} // namespace nas_i18n
