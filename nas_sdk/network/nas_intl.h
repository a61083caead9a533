#pragma once

#include <QStringView>

#include <concepts>
#include <type_traits>

// The two languages of the device API's texts.
enum class NasIntl { en, zh };

// Runs `english` when the language code is "en" and `chinese` for any other code, and gives
// that action's result.
template <class English, class Chinese>
    requires std::invocable<English&> && std::invocable<Chinese&>
auto nasIntl(QStringView languageCode, English english, Chinese chinese)
    -> std::common_type_t<std::invoke_result_t<English&>, std::invoke_result_t<Chinese&>>
{
    if (languageCode == u"en") {
        return english();
    }
    return chinese();
}
