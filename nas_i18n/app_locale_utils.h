#pragma once

#include "nas_i18n/locale_codes.h"
#include "nas_i18n/locale_settings.h"

#include <QList>
#include <QLocale>

#include <optional>

namespace nas_i18n {

// The supported locales of one package and the reading of tags (see LocaleSettingsOf for
// `Traits`).
template <class Traits>
class AppLocaleUtilsOf {
public:
    using Locale = typename Traits::Locale;

    static Locale baseLocale() { return LocaleSettingsOf<Traits>::localeOfIndex(0); }

    // The locale that `tag` names, the base locale when it names none.
    static Locale parse(const QString& tag)
    {
        return LocaleSettingsOf<Traits>::localeOfIndex(supportedIndexOfTag(Traits::codes(), tag));
    }

    // The supported locales as Qt locales, in enumeration order. Qt fills in a country where
    // the table has none; supportedCodes() gives the codes as they are.
    static QList<QLocale> supportedLocales()
    {
        QList<QLocale> locales;
        for (const LocaleCodes& codes : Traits::codes()) {
            locales.append(QLocale(tagOf(codes)));
        }
        return locales;
    }
    static std::span<const LocaleCodes> supportedCodes() { return Traits::codes(); }

    // "en" or "zh_CN".
    static QString tag(Locale locale)
    {
        return tagOf(Traits::codes()[static_cast<std::size_t>(locale)]);
    }

    // The locale of a saved "language" value: the supported locale whose tag it is, else the
    // base locale (also for no value or an empty one).
    static Locale fromSavedTag(const std::optional<QString>& saved)
    {
        if (saved) {
            const auto codes = Traits::codes();
            for (std::size_t i = 0; i < codes.size(); ++i) {
                if (tagOf(codes[i]) == *saved) {
                    return LocaleSettingsOf<Traits>::localeOfIndex(static_cast<int>(i));
                }
            }
        }
        return baseLocale();
    }
};

} // namespace nas_i18n
