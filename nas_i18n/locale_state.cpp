/*
 * Holds the current locale and the provider registry, and gathers retranslation requests into one
 * queued pass. setCurrent only stores and signals; providers move when switchProviders is called,
 * and a provider that took a new table calls scheduleRetranslation. The shared lists have no lock,
 * so the calls belong on one thread.
 */
#include "nas_i18n/locale_state.h"

#include "nas_i18n/provider_base.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace nas_i18n {

LocaleState& LocaleState::instance()
{
    static LocaleState* const state = new LocaleState; // lives for the whole run
    return *state;
}

bool LocaleState::setCurrent(const ProgramLocale& locale)
{
    if (current_ == locale) {
        return false;
    }
    current_ = locale;
    emit changed(current_);
    return true;
}

void LocaleState::registerProvider(const QString& package, ProviderBase* provider)
{
    // The slot does not own the provider: once that is destroyed, its QPointer reads null and
    // switchProviders skips it.
    providers_.insert(package, provider);
}

void LocaleState::switchProviders(const ProgramLocale& locale)
{
    // A copy: a switch may create or remove providers.
    const QList<QPointer<ProviderBase>> providers = providers_.values();
    for (const QPointer<ProviderBase>& provider : providers) {
        if (provider) {
            provider->switchTo(locale);
        }
    }
}

void LocaleState::scheduleRetranslation(ProviderBase* provider)
{
    pendingRetranslation_.append(provider);
    // Further requests only join the list while a pass is queued, so ten switches in a row still
    // cause one pass.
    if (retranslationQueued_) {
        return;
    }
    retranslationQueued_ = true;
    QMetaObject::invokeMethod(this, &LocaleState::retranslate, Qt::QueuedConnection);
}

void LocaleState::retranslate()
{
    // The flag is cleared and the list swapped out before any delivery, so a request made during
    // retranslation queues a new pass and does not alter the list being walked.
    retranslationQueued_ = false;
    QList<QPointer<ProviderBase>> pending;
    pending.swap(pendingRetranslation_);
    QSet<const QWidget*> changed;
    for (const QPointer<ProviderBase>& provider : pending) {
        if (provider) {
            changed.insert(provider.data());
        }
    }
    QSet<const QWidget*> delivered;
    for (const QPointer<ProviderBase>& provider : pending) {
        // Checked again here because an earlier delivery may have deleted this provider; the set
        // drops one that was scheduled twice.
        if (!provider || delivered.contains(provider.data())) {
            continue;
        }
        // The outermost changed provider reaches all of them below it: QWidget passes a
        // LanguageChange on to its children.
        bool coveredAbove = false;
        for (const QWidget* other : std::as_const(changed)) {
            if (other != provider.data() && other->isAncestorOf(provider.data())) {
                coveredAbove = true;
                break;
            }
        }
        delivered.insert(provider.data());
        if (!coveredAbove) {
            provider->deliverLanguageChange();
        }
    }
}

void LocaleState::resetForTesting()
{
    current_ = ProgramLocale {};
    providers_.clear();
    pendingRetranslation_.clear();
}

} // namespace nas_i18n
