#pragma once

#include "app/pages/login/login_tab_view.h"

#include <QString>
#include <QUrl>

#include <memory>

class AccountSignInController;
class DialogHost;
class LoginForm;
class LoginSdk;
class QLabel;
class MyButton;

// The sign-in panel: the tabbed form, the agreement and privacy links, the SMS consent text,
// and the links to the local-network sign-in and to technical support. The form's reports become
// the panel's own.
class LoginRight : public LoginTabView {
    Q_OBJECT

public:
    static constexpr int panelWidth = 400;
    // Settings keys of the two web sites (scheme and host); unset: sites that never resolve.
    static inline const QString internationalSiteKey = QStringLiteral("internationalSiteUrl");
    static inline const QString domesticSiteKey = QStringLiteral("domesticSiteUrl");

    static inline const QString ipLoginRoute = QStringLiteral("/loginInternal");

    LoginRight(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows, DialogHost* dialogs,
        QWidget* parent = nullptr);

    LoginForm* form() const { return form_; }

    // The pages for an interface language code ("en" English, any other Chinese).
    static QUrl agreementUrl(const QString& languageCode);
    static QUrl privacyUrl(const QString& languageCode);

    void openAgreement() const;
    void openPrivacy() const;
    void openSupport() const;
    void openIpLogin();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    std::shared_ptr<LoginSdk> sdk_;
    LoginForm* form_;
    QLabel* agree_;
    QLabel* consent_ = nullptr;
    MyButton* agreement_;
    MyButton* privacy_;
    MyButton* ipLogin_;
    MyButton* support_;
};
