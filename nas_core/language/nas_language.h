#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QStackedWidget;

// The root view of the application. It wraps the child in the text-table providers (the first
// wrapper innermost, the kit's own provider outermost) and, before the child is shown, restores
// the language saved under "language" in the settings store. Until the restore is done it shows
// an empty box.
class NasLanguage : public QWidget {
    Q_OBJECT

public:
    // Wraps a widget in one table's provider and returns the wrapper.
    using ProviderWrapper = std::function<QWidget*(QWidget* child)>;
    // Makes the saved tag (possibly empty or unknown) the current language.
    using LanguageRestore = std::function<QCoro::Task<>(QString savedTag)>;

    NasLanguage(QList<ProviderWrapper> providers, QWidget* child, LanguageRestore restore,
        ProviderWrapper kitProvider = {}, QWidget* parent = nullptr);

    const QList<ProviderWrapper>& providers() const { return providers_; }
    bool isRestored() const { return restored_; }
    QWidget* child() const { return child_; }

Q_SIGNALS:
    // The language is restored and the child is shown.
    void languageRestored();

private:
    QCoro::Task<> restoreLanguage(LanguageRestore restore);

    QList<ProviderWrapper> providers_;
    QWidget* child_;
    QStackedWidget* placeholder_;
    bool restored_ = false;
};
