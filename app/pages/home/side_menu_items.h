#pragma once

#include <QString>

class QWidget;

#include <optional>
#include <vector>

// One entry of the home window's side menu: its 22 x 22 icon asset and its title.
struct SideMenuItem {
    QString icon;
    QString title;
};

// The side entries by index: what onItemTap receives and what the page view uses.
namespace SideEntry {
inline constexpr int recent = 0;
inline constexpr int favorite = 1;
inline constexpr int file = 2;
inline constexpr int photo = 3;
inline constexpr int share = 4;
inline constexpr int poster = 5;
inline constexpr int offlineDownload = 6;
inline constexpr int docker = 7;
inline constexpr int cloud = 8;
inline constexpr int sync = 9;
inline constexpr int recycle = 10;
inline constexpr int task = 11;
inline constexpr int count = 12;

// The entries that open something else instead of a page of the view.
bool opensOutsideView(int index);
// The page class shown at an index of the view ("" for the three outside entries).
QString pageName(int index);
} // namespace SideEntry

// The twelve entries in index order, titled from the table `context` sees (read anew
// on every call, so that they follow the language).
std::vector<SideMenuItem> sideMenuItems(const QWidget* context = nullptr);

// What decides which entries the menu hides.
struct SideMenuConditions {
    QString nasModel;
    bool isAdmin = false;
    bool verySyncEnabled = true;
    bool panCloudEnabled = true;
};

// One row of the menu: an entry's index, or a separator (no index).
struct SideRow {
    std::optional<int> entry;
    bool operator==(const SideRow&) const = default;
};

// The rows for `itemCount` entries: separators before the entries 2, 5 and 11, then folder
// sync, the cloud drives and Docker left out by the conditions. A hidden entry keeps its index.
std::vector<SideRow> sideMenuRows(int itemCount, const SideMenuConditions& conditions);
