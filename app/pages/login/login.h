#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

#include <memory>

class AccountSignInController;
class LoginSdk;
class LoginTabView;
struct AccountSignInOutcome;
class MinSize;
class QBoxLayout;
class TranslationSelect;

// The sign-in page ("/login"): the banner beside the sign-in panel, or the new-device
// verification in the panel's place while the controller asks for it. Scrolls rather than
// shrinks below its minimum size. Its views report their sign-in outcomes; the page shows their
// messages and opens what they lead to.
class Login : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumContentWidth = 1080;
    static constexpr int minimumContentHeight = 680;

    explicit Login(const RouteContext& context, QWidget* parent = nullptr);

    static PageFactory factory();

    LoginSdk& sdk() const { return *sdk_; }
    AccountSignInController& flows() const { return *flows_; }
    // The sign-in panel or the verification, whichever is shown.
    QWidget* rightPanel() const { return panel_; }
    MinSize* minSize() const { return minSize_; }
    QWidget* content() const { return content_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPanel();
    void follow(LoginTabView* panel);
    void applyOutcome(const AccountSignInOutcome& outcome);
    void openForgotPassword(const QString& email);

    PageContext context_;
    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<AccountSignInController> flows_;
    QWidget* content_;
    MinSize* minSize_;
    TranslationSelect* language_;
    // Replaced (and deleted later) by showPanel(), which keeps this current.
    QWidget* panel_ = nullptr;
    QBoxLayout* row_ = nullptr;
    int panelIndex_ = -1;
};
