#pragma once

#include "nas_router/route_entry.h"

#include <QProperty>
#include <QPointer>
#include <QWidget>

#include <memory>

class PosterLanguageSdk;
class DialogHost;
class QLabel;
class QPushButton;
class QWidget;

// The scraping language: a box showing the device's language ("Chinese" for "CN", "English"
// otherwise) whose menu below it offers both, and the notes on what the choice changes. The box
// follows the device's switches, never a copy of its own.
class PosterLanguagePage : public QWidget {
    Q_OBJECT

public:
    static inline const QString menuTag = QStringLiteral("posterLanguageMenu");

    PosterLanguagePage(const RouteContext& context, std::shared_ptr<PosterLanguageSdk> sdk, QWidget* parent = nullptr);
    ~PosterLanguagePage() override;
    static PageFactory factory();

    QPushButton* languageBox() const { return box_; }
    bool isMenuOpen() const { return menuOpen_; }
    void openMenu();
    // A menu entry's click.
    void handleSettingLanguage(const QString& code);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void renderBox();
    QWidget* buildMenu();

    RouteContext context_;
    QPointer<DialogHost> dialogs_; // may go before the page (both children of the window)
    std::shared_ptr<PosterLanguageSdk> sdk_;
    QLabel* title_ = nullptr;
    QPushButton* box_ = nullptr;
    QLabel* defaultInfo_ = nullptr;
    QLabel* stepOne_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* stepTwo_ = nullptr;
    QLabel* stepThree_ = nullptr;
    QPropertyNotifier languageNotifier_;
    bool menuOpen_ = false;
};
