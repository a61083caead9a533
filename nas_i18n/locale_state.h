#pragma once

#include "nas_i18n/program_locale.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace nas_i18n {

class ProviderBase;

// What all text tables share on the UI thread: the current locale with its change signal, the
// provider of each package, and the pass that tells the widgets below switched providers to
// retranslate.
class LocaleState final : public QObject {
    Q_OBJECT

public:
    static LocaleState& instance();

    const ProgramLocale& current() const { return current_; }
    // Makes `locale` current; emits changed() and returns true when it differs from the value
    // before.
    bool setCurrent(const ProgramLocale& locale);

    // The provider slot of `package`; a later provider of the same package takes the slot.
    void registerProvider(const QString& package, ProviderBase* provider);
    // Every registered provider switches to `locale`, whether or not it changed.
    void switchProviders(const ProgramLocale& locale);

    // A provider whose table changed: the widgets below it get one QEvent::LanguageChange in
    // the next pass of the event loop, however many providers above or below them changed too.
    void scheduleRetranslation(ProviderBase* provider);

    // Back to the start: undefined locale, no providers (tests of the start-up).
    void resetForTesting();

signals:
    void changed(const nas_i18n::ProgramLocale& locale);

private:
    LocaleState() = default;
    void retranslate();

    ProgramLocale current_;
    QHash<QString, QPointer<ProviderBase>> providers_;
    QList<QPointer<ProviderBase>> pendingRetranslation_;
    bool retranslationQueued_ = false;
};

} // namespace nas_i18n
