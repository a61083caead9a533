/*
 * Derives from a member record the names, chips, status words, hints and addresses shown for it,
 * and keeps no member state. Translated words are looked up at each call, so a result should not
 * be held across a language change. The time functions build on one another: forbidDate() reads
 * the device's text, releaseMoment() turns it into the following midnight, and the later ones
 * compare that with a moment the caller passes in, in that moment's time zone.
 */
#include "app/pages/mine/member_rules.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_core/format/file_size.h"
#include "nas_sdk/repository/address_session.h"
#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/visible_name.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace MemberRules {

namespace {

// A text of blanks counts as filled; only an empty one is passed over.
QString firstOf(std::initializer_list<QString> texts)
{
    for (const QString& text : texts) {
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

} // namespace

// The memo name outranks the phone name but not the user name. Without a user name, memo "Ann" and
// phone name "Bob" give "Ann" here and "Bob" in name(). The email is the last resort and may
// itself be empty.
QString memoName(const SdkUserMemberInfo& member)
{
    const QString found = firstOf({member.userName(), member.memoName(), member.phone_name()});
    return found.isEmpty() ? member.email() : found;
}

QString name(const SdkUserMemberInfo& member)
{
    const QString found = firstOf({member.userName(), member.phone_name()});
    return found.isEmpty() ? member.email() : found;
}

QString phoneOrEmail(const SdkUserMemberInfo& member)
{
    return member.phone().isEmpty() ? member.email() : member.phone();
}

// The order is fixed as account, phone, email, and an empty field leaves no gap: a member with
// only a phone and an email gives two chips, phone first.
std::vector<Chip> chips(const SdkUserMemberInfo& member)
{
    std::vector<Chip> shown;
    if (!member.userName().isEmpty()) {
        shown.push_back(Chip::account);
    }
    if (!member.phone().isEmpty()) {
        shown.push_back(Chip::phone);
    }
    if (!member.email().isEmpty()) {
        shown.push_back(Chip::email);
    }
    return shown;
}

QString chipText(Chip chip)
{
    const auto& table = nas_file_manager::t();
    switch (chip) {
    case Chip::account:
        return table.mine().userAccount();
    case Chip::phone:
        return table.mine().phone();
    case Chip::email:
        return table.login().email();
    }
    return {};
}

bool showsResetButton(int loginMode, const SdkUserMemberInfo& member)
{
    return loginMode == AccountSignInController::loginModeUserName && !member.userName().isEmpty();
}

bool resetEnabled(const SdkUserMemberInfo& member)
{
    return member.status() != statusDisabled;
}

// Names the same two statuses that statusActionText() has words for; a status added to one has to
// be added to the other.
bool isStatusActionable(int status)
{
    return status == statusNormal || status == statusDisabled;
}

QString statusText(int status)
{
    const auto& table = nas_file_manager::t();
    switch (status) {
    case statusInactive:
        return table.mine().toBeActivated();
    case statusNormal:
        return table.login().normalState();
    case statusDisabled:
        return table.login().disabledState();
    default:
        return QStringLiteral("—");
    }
}

// The text names the state the action leads to, not the present one: a normal member gets
// "forbidden", a disabled one "normal".
QString statusActionText(int status)
{
    const auto& table = nas_file_manager::t();
    if (status == statusNormal) {
        return table.mine().forbidden();
    }
    if (status == statusDisabled) {
        return table.mine().normal();
    }
    return {};
}

// Gives the calendar date as written: "2024-03-05T23:59:07.25+08:00" gives 2024-03-05, since a
// zone is accepted but not applied. Text of another shape gives nullopt.
std::optional<QDate> forbidDate(const QString& forbidTime)
{
    // A date, optionally a time of day (seconds and fractions optional) and a zone, as the
    // device writes them.
    static const QRegularExpression shape(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,9})?)?)?(?:Z|[+-]\d{2}:?\d{2})?$)"));
    const QRegularExpressionMatch match = shape.match(forbidTime.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The pattern checks only the number of digits, so a date such as "2024-02-30" gets this far
    // and is refused by isValid().
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    // The time never reaches the result, but a wrong one refuses the whole text, as with
    // "2024-03-05 24:00". The pattern takes hours and minutes together, so only the seconds may be
    // missing.
    if (match.hasCaptured(4)) {
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
            match.hasCaptured(6) ? match.captured(6).toInt() : 0);
        if (!time.isValid()) {
            return std::nullopt;
        }
    }
    return date;
}

// The time of day plays no part: "2024-03-05 00:10" and "2024-03-05 23:50" both give 2024-03-06
// 00:00 in the given zone.
std::optional<QDateTime> releaseMoment(const QString& forbidTime, const QTimeZone& zone)
{
    const std::optional<QDate> date = forbidDate(forbidTime);
    if (!date) {
        return std::nullopt;
    }
    return QDateTime(date->addDays(1), QTime(0, 0), zone);
}

// The comparison is strict, so at midnight exactly the answer is still false. An unreadable time
// also gives false.
bool checkIfPastMidnight(const QString& forbidTime, const QDateTime& now)
{
    const std::optional<QDateTime> release = releaseMoment(forbidTime, now.timeZone());
    return release && now > *release;
}

int calculateRemainingHours(const QString& forbidTime, const QDateTime& now)
{
    const std::optional<QDateTime> release = releaseMoment(forbidTime, now.timeZone());
    if (!release || now > *release) {
        return 0;
    }
    const qint64 days = now.secsTo(*release) / 86400;
    return static_cast<int>(std::min<qint64>(days + 1, 1));
}

QString removalHint(const SdkUserMemberInfo& member, const QDateTime& now)
{
    // An unreadable time has to be sorted out here, because checkIfPastMidnight() answers false
    // for it just as it does for a ban still running.
    if (member.status() != statusDisabled || !forbidDate(member.forbidTime())) {
        return {};
    }
    const auto& table = nas_file_manager::t();
    if (checkIfPastMidnight(member.forbidTime(), now)) {
        return table.mine().accountCanBeRemoved();
    }
    return table.mine().remainingDays({.day = QString::number(calculateRemainingHours(member.forbidTime(), now))});
}

QString usedSpace(const SdkUserMemberInfo& member)
{
    // A negative figure is shown as zero: -5 becomes 0 before the conversion to bytes.
    const qint64 mb = std::max<qint64>(member.usedMbytes(), 0);
    return filesize(mb * bytesPerMb);
}

QString creationLine(const SdkUserMemberInfo& member)
{
    const auto& texts = nas_file_manager::t();
    return VisibleName::of(member.createTime()) + label_text::wordGap(texts) + texts.mine().setUp();
}

QString roleText(const SdkUserMemberInfo& member)
{
    const auto& table = nas_file_manager::t();
    return member.isAdmin() ? table.login().adminAccount() : table.mine().ordinaryUser();
}

// The joined text is parsed again and must still have the given origin before the session id is
// added, so the id goes only into an address on that origin. The comparison is textual, so the
// origin has to be written the way DeviceOrigin::of() writes it.
QString avatarAddress(const QString& profilePhoto, const QString& origin, const QString& sid)
{
    if (!UserRepository::isDevicePath(profilePhoto) || origin.isEmpty()) {
        return {};
    }
    const QString address = origin + profilePhoto;
    if (DeviceOrigin::of(QUrl(address)) != origin) {
        return {};
    }
    return address + QStringLiteral("?sid=") + AddressSession::encoded(sid);
}

// Counts code points, not UTF-16 units: a letter followed by an emoji outside the basic plane has
// size() 3 but counts as 2.
int characterCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

// An empty result means the remark is accepted. Both limits are themselves allowed lengths, and
// blanks count, as nothing is trimmed here.
QString remarkRefusal(const QString& remark)
{
    const int count = characterCount(remark);
    if (count < remarkMinLength || count > remarkMaxLength) {
        return nas_file_manager::t().login().remarkMustLength();
    }
    return {};
}

} // namespace MemberRules
