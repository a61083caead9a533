#pragma once

#include "app/pages/setting/menu/side_menu_item.h"

#include <QList>

namespace nas_file_manager {
class Translations;
}

// The settings window's entries in menu order; the user and device managers only for the
// administrator, so entry n always opens page n.
enum class SettingEntry { account, userControl, deviceManager, diskInformation, language, sharing, network };

QList<SettingEntry> settingEntries(bool administrator);
setting::SideMenuItem sideMenuItemOf(SettingEntry entry, const nas_file_manager::Translations& texts);
// The class name of the entry's page ("MineAccountPage" ...).
QString settingPageName(SettingEntry entry);
