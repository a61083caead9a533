#pragma once

#include <QObject>

#include <memory>

class QTranslator;

// Qt's own texts (standard buttons, context menus) in the program's language: installs Qt's
// translation of the current locale and follows every later change, for as long as it lives.
class QtTranslations final : public QObject {
    Q_OBJECT

public:
    explicit QtTranslations(QObject* parent = nullptr);
    ~QtTranslations() override;

    // The language code whose translation is installed, "" for English (Qt's own).
    const QString& installedLanguage() const { return installed_; }

private:
    void follow(const QString& languageTag);

    std::unique_ptr<QTranslator> translator_;
    QString installed_;
};
