#pragma once

#include "nas_i18n/app_locale_utils.h"
#include "nas_i18n/locale_settings.h"
#include "nas_i18n/provider_base.h"
#include "nas_sdk/util/life_guard.h"

#include <QLocale>
#include <QtGlobal>

#include <exception>

namespace nas_i18n {

// The message of a context lookup where no provider of the package is above the widget.
inline constexpr char kMissingProviderMessage[] = "Please wrap your app with \"TranslationProvider\".";

// One package's provider: wraps a child widget and holds the package's table that the widgets
// below read through the context accessor. It starts with the global table and follows every
// change of the program-wide locale; when its table changes, the widgets below it get a
// QEvent::LanguageChange and retranslate in changeEvent().
template <class Traits>
class TranslationProviderOf final : public ProviderBase {
public:
    using Locale = typename Traits::Locale;
    using Root = typename Traits::Root;
    using Settings = LocaleSettingsOf<Traits>;

    struct Data {
        const Root* translations = nullptr;
        Locale locale {};
        QLocale qlocale;
    };

    explicit TranslationProviderOf(QWidget* child, QWidget* parent = nullptr)
        : ProviderBase(Traits::package(), child, parent)
        , table_(&globalTable<Traits>())
    {
    }

    Data data() const
    {
        const Locale locale = table_->meta().locale;
        return Data { table_, locale, QLocale(AppLocaleUtilsOf<Traits>::tag(locale)) };
    }

    // The nearest provider of this package at or above `context`; null when there is none.
    static const TranslationProviderOf* find(const QWidget* context)
    {
        for (const QWidget* w = context; w != nullptr; w = parentWidgetOf(w)) {
            if (const auto* provider = dynamic_cast<const TranslationProviderOf*>(w)) {
                return provider;
            }
        }
        return nullptr;
    }

    // The data of the nearest provider above `context`. Without one it warns and gives the
    // global table's data rather than failing the screen.
    static Data of(const QWidget* context)
    {
        if (const TranslationProviderOf* provider = find(context)) {
            return provider->data();
        }
        qWarning("%s", kMissingProviderMessage);
        const Root& table = globalTable<Traits>();
        const Locale locale = table.meta().locale;
        return Data { &table, locale, QLocale(AppLocaleUtilsOf<Traits>::tag(locale)) };
    }

    void switchTo(const ProgramLocale& locale) override
    {
        auto switching = switchLater(locale);
        Q_UNUSED(switching) // runs on by itself; it checks this provider after waiting
    }

private:
    QCoro::Task<> switchLater(ProgramLocale locale)
    {
        const LifeGuard::Ticket alive = guard_.ticket();
        const Locale own = Settings::fromProgramLocale(locale);
        try {
            auto load = Settings::loadTable(own);
            co_await std::move(load);
        } catch (const std::exception& error) {
            qWarning("Text table not built: %s", error.what());
            co_return;
        }
        if (!alive) {
            co_return;
        }
        const Root* table = Settings::cachedTable(own);
        if (table == nullptr || table == table_) {
            co_return; // built by another request, or no change
        }
        table_ = table;
        LocaleState::instance().scheduleRetranslation(this);
    }

    const Root* table_;
    LifeGuard guard_;
};

// The table of the nearest provider of the package above `context`.
template <class Traits>
const typename Traits::Root& contextTable(const QWidget* context)
{
    return *TranslationProviderOf<Traits>::of(context).translations;
}

} // namespace nas_i18n
