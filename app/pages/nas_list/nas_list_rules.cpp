/*
 * Turns route arguments into fields and back, sorts and labels device entries, and decides whether
 * an account administers a device. No state is kept between calls, and ordered works on its own
 * copy of the list, while isAdministrator may write into the entry it is given. ordered also
 * derives the hasOnline flag that later status and tap decisions read instead of the raw online
 * value.
 */
#include "app/pages/nas_list/nas_list_rules.h"

#include "app/util/label_text.h"

#include <algorithm>
#include <array>

namespace NasListRules {

Arguments readArguments(const QVariant& arguments)
{
    Arguments read;
    const QVariantMap map = arguments.toMap();
    // The order decides what survives a gap: with phoneNo and email present but language missing,
    // those two are copied, `from` stays "login" and `complete` stays false, even if the later
    // keys are there.
    const std::array<std::pair<const char*, QString*>, 6> keys {{
        {"phoneNo", &read.phoneNo},
        {"email", &read.email},
        {"language", &read.language},
        {"captcha", &read.captcha},
        {"pwd", &read.pwd},
        {"from", &read.from},
    }};
    for (const auto& [key, target] : keys) {
        const auto found = map.constFind(QLatin1String(key));
        // The exact type is tested, not convertibility, so a number 5 under "phoneNo" ends the
        // reading instead of becoming "5".
        if (found == map.cend() || found->typeId() != QMetaType::QString) {
            return read;
        }
        *target = found->toString();
    }
    read.complete = true;
    return read;
}

QVariantMap argumentMap(const QString& phoneNo, const QString& email, const QString& language, const QString& captcha,
    const QString& from)
{
    // "pwd" has to be present even though it is empty, because readArguments gives up on a map
    // that lacks one of its six keys.
    return QVariantMap {
        {QStringLiteral("phoneNo"), phoneNo},
        {QStringLiteral("email"), email},
        {QStringLiteral("language"), language},
        {QStringLiteral("captcha"), captcha},
        {QStringLiteral("pwd"), QString()},
        {QStringLiteral("from"), from},
    };
}

QList<SdkNasListSvr> ordered(QList<SdkNasListSvr> entries)
{
    for (SdkNasListSvr& entry : entries) {
        entry.setHasOnline(entry.online() == 1);
    }
    // The comparison reads the flag set in the loop above. States off A, on B, off C, on D come
    // out as B, D, A, C.
    std::stable_sort(entries.begin(), entries.end(),
        [](const SdkNasListSvr& a, const SdkNasListSvr& b) { return a.hasOnline() && !b.hasOnline(); });
    return entries;
}

DevicePicture getImgDevices(const QString& model)
{
    if (model.contains(QLatin1String("Q8"))) {
        return {QStringLiteral("login/launch_flash_device")};
    }
    if (model.contains(QLatin1String("Q7"))) {
        return {QStringLiteral("login/ic_q7_devices")};
    }
    // Whole-string match, unlike the substring tests above, so the PRO model does not end here.
    if (model == QLatin1String("Dravik 1")) {
        return {QStringLiteral("morvek/icon_dravik_1"), true};
    }
    if (model == QLatin1String("Dravik 1 PRO")) {
        return {QStringLiteral("morvek/icon_dravik_1_pro"), true};
    }
    return {};
}

QString labelLine(const QString& label, const QString& value, const QString& languageCode)
{
    const bool chinese = languageCode.startsWith(QLatin1String("zh"));
    const QString joined = label_text::withColon(label.trimmed(), chinese);
    // A label of nothing but separators gives the value alone.
    return joined == label_text::withColon(QString(), chinese) ? value : joined + value;
}

QString deviceName(const SdkNasListSvr& entry)
{
    const QString name = entry.phoneName();
    return name.isEmpty() ? entry.email() : name;
}

bool listNamesAdministrator(const SdkNasListSvr& entry)
{
    const QString admin = entry.adminPhone();
    return !admin.isEmpty() && admin != QLatin1String("no");
}

bool isAdministrator(SdkNasListSvr& entry, const std::optional<DeviceStatusFacts>& status)
{
    // An administrator named by the list is final: a mismatch gives false without looking at the
    // status or the e-mail.
    if (listNamesAdministrator(entry)) {
        return entry.phone() == entry.adminPhone();
    }
    QString deviceEmail;
    if (status) {
        deviceEmail = status->email;
        if (!status->adminPhone.isEmpty()) {
            entry.setAdminPhone(status->adminPhone);
        }
    }
    const QString phone = entry.phone();
    const QString email = entry.email();
    // The emptiness tests keep two missing values from counting as a match.
    return (!phone.isEmpty() && phone == entry.adminPhone()) || (!email.isEmpty() && email == deviceEmail);
}

} // namespace NasListRules
