/*
 * Relays LocaleState::changed to the event bus without the locale; setCurrent stores before it
 * emits, so LocaleState already holds the new one.
 */
#include "nas_i18n/locale_change_forwarder.h"

#include "nas_i18n/locale_state.h"
#include "nas_sdk/event_bus/app_locale_change_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

namespace nas_i18n {

LocaleChangeForwarder::LocaleChangeForwarder(QObject* parent)
    : QObject(parent)
{
    connect(&LocaleState::instance(), &LocaleState::changed, this,
        [](const ProgramLocale&) { NasEventBus::fire(AppLocaleChangeEvent {}); });
}

} // namespace nas_i18n
