#pragma once

#include "app/pages/login/login_tab_view.h"

#include <array>
#include <memory>

class AccountSignInController;
class DialogHost;
class HoverTip;
class LoadAssetImage;
class LoginSdk;
class QPushButton;
class QVBoxLayout;

// The tab strip of the sign-in panel and the selected tab's view, made afresh on every change
// of the controller's tab: account or code sign-in (by region), phone, e-mail, QR code. The
// view's reports become the form's own.
class LoginForm : public LoginTabView {
    Q_OBJECT

public:
    static constexpr int formHeight = 360;
    static constexpr int stripHeight = 48;
    static constexpr int tabCount = 4;

    LoginForm(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows, DialogHost* dialogs,
        QWidget* parent = nullptr);

    QPushButton* tab(int index) const { return tabs_.at(static_cast<std::size_t>(index)); }
    // The view of the selected tab.
    QWidget* currentView() const { return view_; }
    // Removes the tab's view now (the form itself may go later).
    void dropView();

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTab();
    void styleTabs();
    void retranslate();
    LoginTabView* makeView(int index);

    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<AccountSignInController> flows_;
    DialogHost* dialogs_;
    std::array<QPushButton*, tabCount> tabs_ {};
    LoadAssetImage* help_ = nullptr;
    HoverTip* helpTip_ = nullptr;
    QVBoxLayout* body_;
    // Deleted at once by dropView(), which clears this.
    LoginTabView* view_ = nullptr;
};
