/*
 * Turns a user record, the sign-in mode and the administrator flag into what the account page
 * displays: its tabs, their titles and the header texts. The functions keep no state and look
 * texts up on each call, so a stored result keeps its old language until it is asked for again. An
 * empty string in the record counts as a value that is not set.
 */
#include "app/pages/mine/account_tabs.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

namespace AccountTabs {

// Gives five to seven tabs. In user-name mode, an administrator with a user name and a phone but
// no e-mail gets nickname, password, status, changeUserName, changePhone, bindEmail, cancel.
std::vector<Tab> tabsFor(const SdkUserInfo& user, int loginMode, bool isAdministrator)
{
    std::vector<Tab> tabs {Tab::nickname, Tab::password, Tab::status};
    if (loginMode == AccountSignInController::loginModeUserName) {
        tabs.push_back(user.username.isEmpty() ? Tab::bindUserName : Tab::changeUserName);
    }
    tabs.push_back(user.phone.isEmpty() ? Tab::bindPhone : Tab::changePhone);
    tabs.push_back(user.email.isEmpty() ? Tab::bindEmail : Tab::changeEmail);
    if (isAdministrator) {
        tabs.push_back(Tab::cancel);
    }
    return tabs;
}

QString titleOf(Tab tab)
{
    const auto& table = nas_file_manager::t();
    // Without a default branch a compiler can warn about a Tab that has no title here.
    switch (tab) {
    case Tab::nickname:
        return table.mine().accountNickname();
    case Tab::password:
        return table.mine().passwordChange();
    case Tab::status:
        return table.mine().accountStatus();
    case Tab::bindUserName:
        return table.login().bindingUserAccount();
    case Tab::changeUserName:
        return table.login().modifyUserAccount();
    case Tab::bindPhone:
        return table.mine().bindPhone();
    case Tab::changePhone:
        return table.mine().modifyMobilePhoneNumber();
    case Tab::bindEmail:
        return table.mine().bindEmail();
    case Tab::changeEmail:
        return table.mine().modifyEmail();
    case Tab::cancel:
        return table.mine().cancelAccount();
    }
    return {};
}

QString accountName(const SdkUserInfo& user)
{
    const QString separator = QStringLiteral(" - ");
    if (!user.username.isEmpty()) {
        return user.username + separator;
    }
    if (!user.phoneName.isEmpty()) {
        return user.phoneName + separator;
    }
    // Not tested for emptiness: with all three fields empty the result is the bare separator.
    return user.email + separator;
}

QString roleText(bool isAdministrator)
{
    const auto& login = nas_file_manager::t().login();
    return isAdministrator ? login.adminAccount() : login.generalAccount();
}

QString displayName(const QString& overrideName, const SdkUserInfo& user)
{
    return overrideName.isEmpty() ? user.nickName : overrideName;
}

QString statusText(qint64 status)
{
    const auto& mine = nas_file_manager::t().mine();
    switch (status) {
    case 0:
        return mine.toBeActivated();
    case 5:
        return mine.normal();
    case 10:
        return mine.forbidden();
    default:
        return QString::number(status);
    }
}

} // namespace AccountTabs
