#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

#include <memory>

class QPushButton;
class UserRepository;

// What stands in the settings window's place until it is built: links to the account page and,
// for the administrator, to the user management.
class SettingLinks : public QWidget {
    Q_OBJECT

public:
    static inline const QString accountRoute = QStringLiteral("/home/mineAccount");
    static inline const QString userControlRoute = QStringLiteral("/home/userControl");

    SettingLinks(const PageContext& context, bool administrator, QWidget* parent = nullptr);

    QPushButton* accountLink() const { return account_; }
    // Null for anybody but the administrator.
    QPushButton* userControlLink() const { return userControl_; }

    // The settings placeholder ("SettingHomePage") with these links under its note.
    static PageFactory placeholderFactory(std::shared_ptr<UserRepository> users);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();

    PageContext context_;
    QPushButton* account_;
    QPushButton* userControl_ = nullptr;
};
