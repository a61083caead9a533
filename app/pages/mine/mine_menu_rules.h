#pragma once

#include "nas_sdk/struct/sdk_user_info.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The plain rules of the account menu.
namespace MineMenuRules {

inline const QString settingRoute = QStringLiteral("/home/setting");
inline const QString deviceListRoute = QStringLiteral("/nasList");

// The switch row is offered unless the user signed in with a user name ("loginMode" 4).
bool showsSwitchRow(int loginMode);
// The device list's arguments for a switch: "from" "switch", the record's phone and e-mail (null
// without a record), the language code, empty "captcha" and "pwd".
QVariantMap switchArguments(const std::optional<SdkUserInfo>& user, const QString& language);
// "v" and the version.
QString versionLine(const QString& version);

} // namespace MineMenuRules
