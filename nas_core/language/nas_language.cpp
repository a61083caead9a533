/*
 * Holds the child back behind an empty page until the saved language is in force. The constructor
 * nests the page stack in the provider widgets and then starts a coroutine, which waits for the
 * settings store, passes the saved tag to the restore callback and switches the page. An exception
 * on the way still ends with the child shown and languageRestored emitted.
 */
#include "nas_core/language/nas_language.h"

#include "nas_core/language/qt_translations.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/layout_deferral.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

NasLanguage::NasLanguage(QList<ProviderWrapper> providers, QWidget* child, LanguageRestore restore,
    ProviderWrapper kitProvider, QWidget* parent)
    : QWidget(parent)
    , providers_(std::move(providers))
    , child_(child)
    , placeholder_(new QStackedWidget)
{
    setObjectName(QStringLiteral("nasLanguage"));
    new QtTranslations(this); // Qt's own texts follow the language too
    auto* emptyBox = new QWidget(placeholder_);
    emptyBox->setObjectName(QStringLiteral("languageEmptyBox"));
    placeholder_->addWidget(emptyBox);
    // The stack becomes the child's parent. With a null child the empty box stays, yet the signal
    // is still emitted.
    if (child_ != nullptr) {
        placeholder_->addWidget(child_);
    }
    placeholder_->setCurrentWidget(emptyBox);

    // Each wrapper takes the result of the one before: wrappers a and b give
    // kitProvider(b(a(stack))). Empty wrappers are skipped.
    QWidget* tree = placeholder_;
    for (const ProviderWrapper& wrap : providers_) {
        if (wrap) {
            tree = wrap(tree);
        }
    }
    if (kitProvider) {
        tree = kitProvider(tree);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);

    // Comes last because a QCoro task runs at once up to its first real suspension, so the page
    // switch may need the finished tree.
    auto running = restoreLanguage(std::move(restore));
    Q_UNUSED(running);
}

QCoro::Task<> NasLanguage::restoreLanguage(LanguageRestore restore)
{
    // The widget can be destroyed during either co_await, so the guard is tested after each one
    // before a member is touched.
    const PageGuard alive {this};
    try {
        auto loading = SpUtil::getInstance();
        co_await std::move(loading);
        if (!alive) {
            co_return;
        }
        const QString saved = SpUtil::getString(QStringLiteral("language"));
        if (restore) {
            auto applying = restore(saved);
            co_await std::move(applying);
            if (!alive) {
                co_return;
            }
        }
    } catch (...) {
        // A failed restore leaves the base language; the application is shown all the same.
        if (!alive) {
            co_return;
        }
    }
    // Set before the signal, so a slot that asks isRestored() gets true.
    restored_ = true;
    if (child_ != nullptr) {
        const LayoutDeferral deferral(placeholder_, child_);
        placeholder_->setCurrentWidget(child_);
    }
    Q_EMIT languageRestored();
}
