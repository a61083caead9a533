#pragma once

#include "nas_i18n/locale_codes.h"
#include "nas_i18n/locale_state.h"
#include "nas_i18n/program_locale.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace nas_i18n {

// The locale operations of one package's table. `Traits` is generated with the table:
//   Locale, Root                    the package's AppLocale and root table class
//   package()                       the package's name
//   codes()                         the codes of each locale, in enumeration order
//   build(Locale), buildSync(Locale) the root table of a locale
// The package keeps a cache of its built tables (the base locale's from the start); tables stay
// in it for the rest of the run. Everything runs on the UI thread.
template <class Traits>
class LocaleSettingsOf {
public:
    using Locale = typename Traits::Locale;
    using Root = typename Traits::Root;

    // Loads the table of `locale`, makes it the program-wide locale (its change is signalled when
    // it differs from the value before) and tells every package's provider to switch to it.
    static QCoro::Task<Locale> setLocale(Locale locale)
    {
        auto load = loadTable(locale);
        co_await std::move(load);
        apply(locale);
        co_return locale;
    }

    // setLocale of the locale that `tag` names (the base locale when it names none).
    static QCoro::Task<Locale> setLocaleRaw(QString tag)
    {
        const Locale locale = localeOfIndex(supportedIndexOfTag(Traits::codes(), tag));
        auto set = setLocale(locale);
        const Locale result = co_await std::move(set);
        co_return result;
    }

    // setLocale without waiting: the table is built here when the cache lacks it. The tables are
    // compiled in, so this cannot fail.
    static Locale setLocaleSync(Locale locale)
    {
        State& s = state();
        if (s.cache.find(locale) == s.cache.end()) {
            s.cache[locale] = Traits::buildSync(locale);
        }
        apply(locale);
        return locale;
    }

    // The program-wide locale as this package's locale.
    static Locale currentLocale() { return fromProgramLocale(LocaleState::instance().current()); }

    // Calls `handler` with each later change of the program-wide locale, as this package's
    // locale, for as long as `context` lives.
    template <class Handler>
    static QMetaObject::Connection getLocaleStream(const QObject* context, Handler handler)
    {
        return QObject::connect(&LocaleState::instance(), &LocaleState::changed, context,
            [handler = std::move(handler)](const ProgramLocale& locale) {
                handler(fromProgramLocale(locale));
            });
    }

    // The built table of `locale`, or null when it is not built yet.
    static const Root* cachedTable(Locale locale)
    {
        const State& s = state();
        const auto found = s.cache.find(locale);
        return found == s.cache.end() ? nullptr : found->second.get();
    }

    // Builds the table of `locale` into the cache unless it is there or being built.
    static QCoro::Task<> loadTable(Locale locale)
    {
        State& s = state();
        if (s.cache.find(locale) != s.cache.end() || s.building.count(locale) != 0) {
            co_return;
        }
        s.building.insert(locale);
        auto build = Traits::build(locale);
        std::unique_ptr<Root> table = co_await std::move(build);
        State& after = state();
        after.cache[locale] = std::move(table);
        after.building.erase(locale);
    }

    // A locale of any package as this package's locale: its own values as they are, others by
    // their codes.
    static Locale fromProgramLocale(const ProgramLocale& locale)
    {
        if (locale.package == Traits::package() && locale.index >= 0
            && locale.index < static_cast<int>(Traits::codes().size())) {
            return localeOfIndex(locale.index);
        }
        return localeOfIndex(bestSupportedIndex(Traits::codes(), locale.codes));
    }

    static ProgramLocale toProgramLocale(Locale locale)
    {
        const int index = static_cast<int>(locale);
        return ProgramLocale { Traits::package(), index, Traits::codes()[static_cast<std::size_t>(index)] };
    }

    static Locale localeOfIndex(int index) { return static_cast<Locale>(index); }

private:
    struct State {
        State() { cache[localeOfIndex(0)] = Traits::buildSync(localeOfIndex(0)); }
        std::map<Locale, std::unique_ptr<Root>> cache;
        std::set<Locale> building;
    };

    static State& state()
    {
        static State s;
        return s;
    }

    static void apply(Locale locale)
    {
        const ProgramLocale value = toProgramLocale(locale);
        LocaleState::instance().setCurrent(value);
        LocaleState::instance().switchProviders(value);
    }
};

// The package's table for the current locale; the base locale's while that is not built.
template <class Traits>
const typename Traits::Root& globalTable()
{
    using Settings = LocaleSettingsOf<Traits>;
    const auto* table = Settings::cachedTable(Settings::currentLocale());
    return table != nullptr ? *table : *Settings::cachedTable(Settings::localeOfIndex(0));
}

} // namespace nas_i18n
