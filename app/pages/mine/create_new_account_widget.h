#pragma once

#include "app/pages/mine/create_account_controller.h"
#include "nas_core/dialog/dialog_parts.h"

#include <memory>

class ControllerRegistry;
class CreateAccountForm;
class DialogHost;
class QStackedWidget;
class QTabBar;

// The dialog in which the administrator creates a sub-account: one "Account" tab with the
// user-name form after a user-name sign-in, else the "Phone" and "Email" tabs (decided once,
// when it opens). OK runs the creation; a success is announced with the account made, a failure
// is toasted and leaves everything typed.
class CreateNewAccountWidget : public DialogCard {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("createNewAccount");
    static constexpr int width = 520;

    CreateNewAccountWidget(int loginMode, std::shared_ptr<CreateAccountController> controller, DialogHost* dialogs,
        ControllerRegistry* registry, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabs_; }
    CreateAccountForm* form(int index) const;
    CreateAccountForm* currentForm() const;
    void selectTab(int index);
    QWidget* helpIcon() const { return help_; }

    // OK of the current form.
    QCoro::Task<> submit();

Q_SIGNALS:
    void created(const CreatedAccount& account);
    void closeRequested();

private:
    std::shared_ptr<CreateAccountController> controller_;
    DialogHost* dialogs_;
    bool byUserName_;
    QWidget* help_;
    QTabBar* tabs_;
    QStackedWidget* forms_;
};
