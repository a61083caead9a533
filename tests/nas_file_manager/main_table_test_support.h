#pragma once

// The main table in both locales, and the rows of the exact-text tests.
#include "nas_file_manager/i18n/strings.g.h"

#include <memory>
#include <ostream>

namespace main_table_test {

using nas_file_manager::AppLocale;
using nas_file_manager::Translations;

inline const Translations& table(AppLocale locale)
{
    static const std::unique_ptr<Translations> en = nas_file_manager::buildSync(AppLocale::en);
    static const std::unique_ptr<Translations> zh = nas_file_manager::buildSync(AppLocale::zhCn);
    return locale == AppLocale::en ? *en : *zh;
}

struct ExactCase {
    const char* name;
    const char* keyPath;
    const char16_t* english;
    const char16_t* chinese;
};

// The case's name where a test prints its parameter.
inline void PrintTo(const ExactCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

} // namespace main_table_test
