/*
 * Keeps the language tag under kLanguageKey in either of two stores, passing it through without
 * checking that it names a locale.
 */
#include "nas_i18n/saved_language.h"

#include "nas_sdk/storage/settings_store.h"

#include <QSettings>

namespace nas_i18n {

std::optional<QString> QSettingsLanguage::read() const
{
    const QVariant value = settings_.value(QLatin1String(kLanguageKey));
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

bool QSettingsLanguage::write(const QString& tag)
{
    settings_.setValue(QLatin1String(kLanguageKey), tag);
    // setValue may only buffer the value; sync() writes it out, so that status() can report a
    // failed write.
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

std::optional<QString> SettingsStoreLanguage::read() const
{
    return store_.readText(QLatin1String(kLanguageKey));
}

bool SettingsStoreLanguage::write(const QString& tag)
{
    return store_.writeText(QLatin1String(kLanguageKey), tag);
}

} // namespace nas_i18n
