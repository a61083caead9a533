#pragma once

#include "nas_sdk/struct/sdk_user_info.h"

#include <QString>

#include <vector>

// The tabs of the account page and the texts of its header, from the user record.
namespace AccountTabs {

enum class Tab {
    nickname,
    password,
    status,
    bindUserName,
    changeUserName,
    bindPhone,
    changePhone,
    bindEmail,
    changeEmail,
    cancel,
};

// In display order: nickname, password, status; after a user-name sign-in ("loginMode" 4) the
// user-name tab (change when the record has a `user_name`, else bind); phone (change when it has
// a `phone`); e-mail (change when it has an `email`); and for the administrator the cancellation.
std::vector<Tab> tabsFor(const SdkUserInfo& user, int loginMode, bool isAdministrator);
QString titleOf(Tab tab);

// The second header line's name: `user_name`, else `phone_name`, else `email`, followed by " - ".
QString accountName(const SdkUserInfo& user);
// "Administrator account" or "Ordinary account".
QString roleText(bool isAdministrator);
// The display-name override when there is one, else the record's nickname.
QString displayName(const QString& overrideName, const SdkUserInfo& user);
// The status code's text: 0 inactive, 5 normal, 10 disabled; any other code as its number.
QString statusText(qint64 status);

} // namespace AccountTabs
