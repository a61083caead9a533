/*
 * Defines which entries the settings menu has for a user, and gives each entry its icon, its
 * translated label and the fixed name of its page. The list's order is the menu's order, and the
 * settings window uses a position in it as the index of the chosen entry. A new entry therefore
 * needs a place in the list and a case in both switches.
 */
#include "app/pages/setting/setting_entries.h"

#include "nas_file_manager/i18n/strings.g.h"

QList<SettingEntry> settingEntries(bool administrator)
{
    QList<SettingEntry> entries {SettingEntry::account};
    // Positions depend on the role: network is at index 6 for an administrator and at index 4 for
    // anyone else, so an index has meaning only together with the list it came from.
    if (administrator) {
        entries << SettingEntry::userControl << SettingEntry::deviceManager;
    }
    entries << SettingEntry::diskInformation << SettingEntry::language << SettingEntry::sharing << SettingEntry::network;
    return entries;
}

setting::SideMenuItem sideMenuItemOf(SettingEntry entry, const nas_file_manager::Translations& texts)
{
    const auto& mine = texts.mine();
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // an entry that was added without an item here.
    switch (entry) {
    case SettingEntry::account:
        return {QStringLiteral("mine/icon_mine"), mine.myAccount()};
    case SettingEntry::userControl:
        return {QStringLiteral("mine/icon_mine_user_control"), mine.userManager()};
    case SettingEntry::deviceManager:
        return {QStringLiteral("mine/icon_mine_device_control"), mine.deviceManagement()};
    case SettingEntry::diskInformation:
        return {QStringLiteral("mine/icon_disk_info"), mine.diskInformation()};
    case SettingEntry::language:
        return {QStringLiteral("mine/ic_translate"), mine.language()};
    case SettingEntry::sharing:
        return {QStringLiteral("mine/icon_mine_share"), mine.fileAndSharingServices()};
    case SettingEntry::network:
        return {QStringLiteral("mine/ic_setting"), mine.networkSetting()};
    }
    return {};
}

// These names stay the same in every language, unlike the menu labels, so they can serve to
// identify a page.
QString settingPageName(SettingEntry entry)
{
    switch (entry) {
    case SettingEntry::account:
        return QStringLiteral("MineAccountPage");
    case SettingEntry::userControl:
        return QStringLiteral("UserControlPage");
    case SettingEntry::deviceManager:
        return QStringLiteral("DeviceManagerPage");
    case SettingEntry::diskInformation:
        return QStringLiteral("DiskInformationPage");
    case SettingEntry::language:
        return QStringLiteral("LanguagePage");
    case SettingEntry::sharing:
        return QStringLiteral("ShareTabPage");
    case SettingEntry::network:
        return QStringLiteral("NetworkSettingPage");
    }
    return {};
}
