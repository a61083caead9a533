#pragma once

#include "nas_i18n/app_locale_utils.h"
#include "nas_i18n/locale_settings.h"
#include "nas_i18n/saved_language.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace nas_i18n {

// The start-up restore: applies the saved language through the package's setLocale ("zh_CN"
// gives Chinese; no value, an empty one or any other gives English).
template <class Traits>
QCoro::Task<typename Traits::Locale> restoreSavedLanguage(std::optional<QString> saved)
{
    const auto locale = AppLocaleUtilsOf<Traits>::fromSavedTag(saved);
    auto set = LocaleSettingsOf<Traits>::setLocale(locale);
    const auto applied = co_await std::move(set);
    co_return applied;
}

// What a language picker does with a choice: applies the tag with setLocaleRaw, then stores the
// same tag. `store` must outlive the call (it is a long-lived settings object).
template <class Traits>
QCoro::Task<typename Traits::Locale> applyLanguageChoice(QString tag, SavedLanguage* store)
{
    auto set = LocaleSettingsOf<Traits>::setLocaleRaw(tag);
    const auto applied = co_await std::move(set);
    if (store != nullptr) {
        store->write(tag);
    }
    co_return applied;
}

} // namespace nas_i18n
