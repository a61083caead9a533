#pragma once

#include "nas_router/page_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class UserRepository;

// The account menu beside the side menu's "more" icon, on the overlay under the tag "mineMenu":
// Settings, Switch account (not after a user-name sign-in, "loginMode" 4) and Log out with the
// program's version. Every row first closes the menu, then goes to its route; Log out asks
// first and then signs out.
class MineMenuWidget : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("mineMenu");
    static constexpr int width = 220;

    struct Services {
        std::shared_ptr<UserRepository> users;
        // The program's version ("0.1.0").
        std::function<QCoro::Task<QString>()> version;
    };
    // The worker's repository and the package's version.
    static Services defaultServices();

    MineMenuWidget(const PageContext& context, Services services, QWidget* parent = nullptr);

    QPushButton* settingRow() const { return setting_; }
    // Null after a user-name sign-in.
    QPushButton* switchRow() const { return switch_; }
    QPushButton* logoutRow() const { return logout_; }
    QLabel* versionLabel() const { return version_; }

    // The rows' actions, as a click runs them.
    void openSettings();
    void switchAccount();
    void askLogout();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // Closes this menu (which goes with it); the caller touches nothing of it afterwards.
    void closeMenu() const;

    PageContext context_;
    Services services_;
    QPushButton* setting_;
    QPushButton* switch_ = nullptr;
    QPushButton* logout_;
    QLabel* settingLabel_ = nullptr;
    QLabel* switchLabel_ = nullptr;
    QLabel* logoutLabel_ = nullptr;
    QLabel* version_ = nullptr;
    QString versionText_;
};
