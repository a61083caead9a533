#pragma once

// Switches the interface language for a test with the tables of both the main package and the
// kit built, since a package's t() reads only tables it has built.

#include "nas_core/i18n/strings.g.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <ostream>

enum class KitLanguage { en, zhCn };

// The language where a test prints its parameter.
inline void PrintTo(KitLanguage language, std::ostream* out)
{
    *out << (language == KitLanguage::zhCn ? "chinese" : "english");
}

inline void setKitLanguage(KitLanguage language)
{
    const bool chinese = language == KitLanguage::zhCn;
    nas_core::LocaleSettings::setLocaleSync(chinese ? nas_core::AppLocale::zhCn : nas_core::AppLocale::en);
    nas_file_manager::LocaleSettings::setLocaleSync(
        chinese ? nas_file_manager::AppLocale::zhCn : nas_file_manager::AppLocale::en);
}
