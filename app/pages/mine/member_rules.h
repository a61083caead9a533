#pragma once

#include "nas_sdk/struct/sdk_account_records.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

// The plain rules of the administrator's member list: the names a row and a dialog show, the
// chips, which buttons a row offers, the status texts, the removal hint of a disabled member and
// the checks of a remark. Names from the device are shown through VisibleName::of.
namespace MemberRules {

constexpr int statusInactive = 0;
constexpr int statusNormal = 5;
constexpr int statusDisabled = 10;
constexpr int remarkMinLength = 2;
constexpr int remarkMaxLength = 25;
constexpr qint64 bytesPerMb = 1048576;

// The row's name: the first non-empty of `user_name`, `memo_name`, `phone_name`; else `email`.
QString memoName(const SdkUserMemberInfo& member);
// The dialogs' name: the first non-empty of `user_name`, `phone_name`; else `email`.
QString name(const SdkUserMemberInfo& member);
// `phone` when not empty, else `email`.
QString phoneOrEmail(const SdkUserMemberInfo& member);

// Which identifiers the member has, in the row's order.
enum class Chip { account, phone, email };
std::vector<Chip> chips(const SdkUserMemberInfo& member);
QString chipText(Chip chip);

// The reset-password button: only after a user-name sign-in, only for user-name accounts.
bool showsResetButton(int loginMode, const SdkUserMemberInfo& member);
// ... drawn grey and inert for a disabled member.
bool resetEnabled(const SdkUserMemberInfo& member);

// Only normal and disabled members can be switched; any other code is shown grey and inert.
bool isStatusActionable(int status);
// "Inactive", "Normal state", "Disabled state"; an unknown code shows as a dash.
QString statusText(int status);
// The popup entry that switches the status: "Disabled" for a normal member, "Normal" for a
// disabled one; empty for the others.
QString statusActionText(int status);

// The calendar date that `forbid_time` names, as its text gives it; none when it is empty or
// no date and time.
std::optional<QDate> forbidDate(const QString& forbidTime);
// 00:00 in `zone` of the day after that date; none without a date.
std::optional<QDateTime> releaseMoment(const QString& forbidTime, const QTimeZone& zone);
// True once `now` is past the release moment in now's own time zone.
bool checkIfPastMidnight(const QString& forbidTime, const QDateTime& now);
// 0 once past; else the whole days to the release moment plus one, never more than 1.
int calculateRemainingHours(const QString& forbidTime, const QDateTime& now);
// The red line of a disabled member; empty for any other member and when `forbid_time` is no
// date.
QString removalHint(const SdkUserMemberInfo& member, const QDateTime& now);

// The used space: the size text of `used_mbytes` megabytes (none counts as 0).
QString usedSpace(const SdkUserMemberInfo& member);
// The creation line: `create_time` immediately followed by "Set up".
QString creationLine(const SdkUserMemberInfo& member);
// "Administrator account" or "Regular user".
QString roleText(const SdkUserMemberInfo& member);

// The member's avatar on the device: `origin` + `profile_photo` + "?sid=" + the session;
// empty when the path is no device path, so that the session goes nowhere else.
QString avatarAddress(const QString& profilePhoto, const QString& origin, const QString& sid);

// Characters as a reader counts them (a character outside the basic plane counts once).
int characterCount(const QString& text);
// Fewer than 2 or more than 25 characters.
QString remarkRefusal(const QString& remark);

} // namespace MemberRules
