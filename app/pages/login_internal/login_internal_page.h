#pragma once

#include "app/routes/route_entry.h"
#include "app/routes/router.h"
#include "nas_sdk/storage/lan_login_history.h"
#include "nas_sdk/struct/sdk_login_info.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class LoginPhoneField;
class LoginSdk;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;

// Sign-in straight to a device on the local network by its IPv4 address ("/loginInternal").
// The form fills itself from the newest remembered sign-in, from a picked history entry or from a
// scan; a successful sign-in is remembered (password in the secure key store only) and opens
// "/home". The password digest goes over plain HTTP to the typed address only.
class LoginInternalPage : public QWidget {
    Q_OBJECT

public:
    LoginInternalPage(const RouteContext& context, std::shared_ptr<LoginSdk> sdk,
        std::shared_ptr<SecureKeyStore> keyStore, QWidget* parent = nullptr);
    ~LoginInternalPage() override;

    static PageFactory factory();

    QCoro::Task<> reloadData();
    QCoro::Task<> setData(SdkLoginInfo entry);
    void applyScanResult(const QVariantMap& result);
    QCoro::Task<> login();

    bool international() const;
    int currentTab() const;
    QString nasSn() const { return nasSn_; }
    QString countryIsoCode() const { return countryIsoCode_; }

signals:
    // The form was filled from a remembered entry or a scan.
    void filled();
    // A sign-in attempt ended.
    void loginEnded(bool success);

private:
    void selectTab(int index);
    QCoro::Task<> openHistory();
    QCoro::Task<> openScan();
    void openForgotPassword();
    QCoro::Task<> remember(const QString& account, const QString& sentName);

    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<SecureKeyStore> keyStore_;
    LanLoginHistory history_;
    QPointer<Router> router_;
    QLineEdit* address_;
    QLineEdit* userName_;
    LoginPhoneField* phone_;
    QLineEdit* email_;
    QLineEdit* password_;
    QTabBar* tabs_;
    QStackedWidget* views_;
    QLabel* keyStoreNote_;
    QString nasSn_;
    QString countryIsoCode_;
    QString fullPhone_;
    bool busy_ = false;
    LifeGuard guard_;
};
