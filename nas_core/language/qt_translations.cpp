/*
 * Keeps at most one Qt translation installed in the application, matching the program's locale.
 * The constructor applies a locale that is already set and the changed signal brings later ones;
 * both go through follow(), which swaps the translator.
 */
#include "nas_core/language/qt_translations.h"

#include "nas_i18n/locale_codes.h"
#include "nas_i18n/locale_state.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QtTranslations::QtTranslations(QObject* parent)
    : QObject(parent)
{
    auto& state = nas_i18n::LocaleState::instance();
    connect(&state, &nas_i18n::LocaleState::changed, this, [this](const nas_i18n::ProgramLocale& locale) {
        follow(nas_i18n::tagOf(locale.codes));
    });
    // The signal reports only later changes, so a locale set before this object existed is picked
    // up here.
    if (!state.current().isUndefined()) {
        follow(nas_i18n::tagOf(state.current().codes));
    }
}

QtTranslations::~QtTranslations()
{
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

void QtTranslations::follow(const QString& languageTag)
{
    // English needs no translator, as Qt's source texts are English; it is treated as the empty
    // language.
    const QString wanted = languageTag.startsWith(QLatin1String("en")) ? QString() : languageTag;
    if (wanted == installed_) {
        return;
    }
    if (translator_ != nullptr) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    // Stays empty if the load below fails, so the same tag is tried again next time rather than
    // taken as installed.
    installed_.clear();
    if (wanted.isEmpty()) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + wanted, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        translator_ = std::move(translator);
        installed_ = wanted;
    }
}
