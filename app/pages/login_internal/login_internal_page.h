#pragma once

#include "nas_router/route_entry.h"
#include "nas_sdk/struct/sdk_login_info.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class AccountSignInController;
class EmailFieldWidget;
class LanSignInController;
class LoginInternalPageTabs;
class LoginPhoneField;
class LoginSdk;
class MyButton;
class MyTextField;
class QLabel;
class QStackedWidget;
class SecureKeyStore;
class TextController;
class TranslationSelect;

// Sign-in straight to a device on the local network by its IPv4 address ("/loginInternal").
// The form fills itself from the newest remembered sign-in, from a picked history entry or from a
// scan; a successful sign-in is remembered (password in the secure key store only) and opens
// "/home". The password digest goes over plain HTTP to the typed address only. The page collects
// the form; LanSignInController signs in and remembers.
class LoginInternalPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 440;

    LoginInternalPage(const RouteContext& context, std::shared_ptr<LoginSdk> sdk,
        std::shared_ptr<SecureKeyStore> keyStore, QWidget* parent = nullptr);
    ~LoginInternalPage() override;

    static PageFactory factory();

    QCoro::Task<> reloadData();
    QCoro::Task<> setData(SdkLoginInfo entry);
    void applyScanResult(const QVariantMap& result);
    // "Login" (also Enter in the form).
    QCoro::Task<> login();

    bool international() const;
    int currentTab() const;
    LanSignInController& controller() const { return *lan_; }
    QString nasSn() const { return nasSn_; }
    QString countryIsoCode() const { return countryIsoCode_; }
    // True once the key store refused to read or keep a password.
    bool passwordNotRemembered() const;

signals:
    // The form was filled from a remembered entry or a scan.
    void filled();
    // A sign-in attempt ended.
    void loginEnded(bool success);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildColumn();
    QWidget* buildHeader(QWidget* parent);
    void retranslate();
    void selectTab(int index);
    QCoro::Task<> checkKeyStore();
    void showPasswordNote();
    QCoro::Task<> openHistory();
    QCoro::Task<> openScan();
    void openForgotPassword();
    void fillPhone(const QString& isoCode, const QString& national, const QString& full);

    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<LanSignInController> lan_;
    std::shared_ptr<AccountSignInController> flows_;
    PageContext context_;
    TextController* address_;
    TextController* password_;
    TextController* email_;
    TextController* userName_;
    QLabel* title_ = nullptr;
    MyTextField* addressField_ = nullptr;
    MyTextField* passwordField_ = nullptr;
    MyTextField* userNameField_ = nullptr;
    LoginPhoneField* phone_ = nullptr;
    EmailFieldWidget* emailField_ = nullptr;
    LoginInternalPageTabs* tabs_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QLabel* keyStoreNote_ = nullptr;
    MyButton* forgot_ = nullptr;
    MyButton* loginButton_ = nullptr;
    MyButton* discover_ = nullptr;
    TranslationSelect* language_ = nullptr;
    QString nasSn_;
    QString countryIsoCode_;
    QString fullPhone_;
    bool busy_ = false;
};
