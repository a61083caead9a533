#pragma once

#include "app/pages/login/login_sdk.h"
#include "app/pages/mine/account_tabs.h"
#include "app/pages/mine/cancel_account_widget.h"
#include "nas_router/route_entry.h"

#include <QCoro/QCoroTask>
#include <QProperty>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class AccountAvatar;
class AccountBindingController;
class AccountChangeController;
class AccountProfileController;
class AccountTabBody;
class DeviceSdk;
class MinePageHeader;
class QLabel;
class QStackedWidget;
class QTabBar;
class UserRepository;

// The signed-in user's own account page ("/home/mineAccount", and the settings window's first
// page): the header (avatar, name, account and role with the help icon, creation date and used
// space) and one tab per account setting, as AccountTabs gives them for the record. It follows
// the user record: a change replaces the tabs whose kind changed (the others keep what was typed
// and show the new record); a record that goes (a sign-out) is left alone.
class MineAccountPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int minWidth = 680;
    static constexpr int minHeight = 720;
    // Below this width the tab bar scrolls and its tabs keep their own width.
    static constexpr int fullTabBarWidth = 1000;

    using ChooseImage = std::function<void(QWidget* parent, std::function<void(const QString& path)> chosen)>;

    struct Services {
        LoginSdk::Services account;
        // Asks the user for one image file; empty: the system's file chooser. A cancelled choice
        // calls nothing.
        ChooseImage chooseImage;
        // The device-status controller of the home window, for the cancellation tab's variant;
        // null: the hardware buttons' variant.
        std::shared_ptr<DeviceSdk> device;
    };
    // The sign-in services of the run and the DeviceSdk registered in the context.
    static Services defaultServices(const PageContext& context);

    // `asRoute`: the page fills the window and has a way back.
    MineAccountPage(const PageContext& context, Services services, bool asRoute, QWidget* parent = nullptr);
    ~MineAccountPage() override;

    static PageFactory factory();

    const std::vector<AccountTabs::Tab>& tabs() const { return kinds_; }
    QTabBar* tabBar() const { return tabBar_; }
    AccountTabBody* tabBody(int index) const;
    AccountTabBody* currentBody() const;
    // Selects a tab as a tap on its title does.
    void selectTab(int index);
    AccountAvatar* avatar() const { return avatar_; }
    QLabel* nameLine() const { return name_; }
    QLabel* accountLine() const { return account_; }
    QLabel* roleLine() const { return role_; }
    QLabel* createdLine() const { return created_; }
    QLabel* usedLine() const { return used_; }
    QWidget* helpIcon() const { return help_; }
    MinePageHeader* header() const { return header_; }
    const std::shared_ptr<AccountProfileController>& profile() const { return profile_; }
    const std::shared_ptr<AccountBindingController>& binding() const { return binding_; }
    const std::shared_ptr<AccountChangeController>& change() const { return change_; }

    // The avatar's click: the chooser, then the upload of the chosen file.
    void chooseAvatar();
    QCoro::Task<> uploadAvatar(QString path);
    void openExplanation();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildHeader(QWidget* parent);
    // The tabs for the record held now; nothing while there is none.
    void initTabs();
    AccountTabBody* makeBody(AccountTabs::Tab tab);
    // The cancellation tab's variant for the device's model as loaded now.
    CancelAccountWidget::Variant cancelVariant() const;
    void refreshCancelTab();
    void refreshHeader();
    void retranslate();
    void fitTabBar();
    void goBack();

    PageContext context_;
    Services services_;
    std::shared_ptr<UserRepository> users_;
    std::shared_ptr<AccountProfileController> profile_;
    std::shared_ptr<AccountBindingController> binding_;
    std::shared_ptr<AccountChangeController> change_;
    MinePageHeader* header_ = nullptr;
    AccountAvatar* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* account_ = nullptr;
    QLabel* role_ = nullptr;
    QWidget* help_ = nullptr;
    QLabel* created_ = nullptr;
    QLabel* used_ = nullptr;
    // The column the tab bar spans; the page's own child.
    QWidget* content_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QStackedWidget* bodies_ = nullptr;
    std::vector<AccountTabs::Tab> kinds_;
    QPropertyNotifier userNotifier_;
    QPropertyNotifier nameNotifier_;
};
