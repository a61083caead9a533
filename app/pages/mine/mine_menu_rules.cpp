/*
 * Answers the account menu's small questions with functions that keep no state: whether to offer a
 * switch, what to hand the device list, and how to write the version.
 */
#include "app/pages/mine/mine_menu_rules.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/nas_list/nas_list_rules.h"

namespace MineMenuRules {

bool showsSwitchRow(int loginMode)
{
    return loginMode != AccountSignInController::loginModeUserName;
}

QVariantMap switchArguments(const std::optional<SdkUserInfo>& user, const QString& language)
{
    // Both contact keys are present even without a record; they then hold an invalid QVariant, not
    // an empty string.
    return QVariantMap {
        {QStringLiteral("from"), NasListRules::fromSwitch},
        {QStringLiteral("phoneNo"), user ? QVariant(user->phone) : QVariant()},
        {QStringLiteral("email"), user ? QVariant(user->email) : QVariant()},
        {QStringLiteral("language"), language},
        {QStringLiteral("captcha"), QString()},
        {QStringLiteral("pwd"), QString()},
    };
}

QString versionLine(const QString& version)
{
    return QLatin1Char('v') + version;
}

} // namespace MineMenuRules
