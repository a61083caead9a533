#pragma once

#include <QString>

// The settings window's own menu; the home window has a menu with classes of these names.
namespace setting {

// One entry of the settings menu: its icon asset and its title in the current language.
struct SideMenuItem {
    QString icon;
    QString title;

    friend bool operator==(const SideMenuItem&, const SideMenuItem&) = default;
};

} // namespace setting
