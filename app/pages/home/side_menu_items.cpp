/*
 * Holds the fixed table of menu entries and works out which rows the menu shows. The icons, the
 * page names and the titles are parallel lists in SideEntry order, so a new entry needs its place
 * in all three. The row positions below depend on that order and on the separators too.
 */
#include "app/pages/home/side_menu_items.h"

#include "app/util/app_texts.h"

#include <array>

namespace {
constexpr std::array<const char*, SideEntry::count> icons {
    "home/icon_home_lately",
    "home/icon_home_quickly",
    "home/icon_home_file",
    "home/icon_home_photo",
    "home/icon_home_share",
    "home/icon_home_poster",
    "home/icon_home_download",
    "home/icon_docker",
    "home/icon_baidu_cloud",
    "home/icon_home_sync",
    "home/icon_home_recycling",
    "home/icon_home_task",
};
constexpr std::array<const char*, SideEntry::count> pages {
    "Recent", "Favorite", "FilePage", "Photo", "Share", "", "Download", "", "", "Sync", "TrashPage", "TaskPage",
};
// Positions in the full row list (twelve entries and three separators).
constexpr std::size_t syncRow = 11;
// Entry index plus the two separators above it: cloud is entry 8 and stands at 8 + 2 = 10.
constexpr std::size_t cloudRow = 10;
constexpr std::size_t dockerRow = 9;
} // namespace

namespace SideEntry {
bool opensOutsideView(int index) { return index == poster || index == docker || index == cloud; }

// An index outside 0 to 11, such as -1, gives an empty string instead of reading past the table.
QString pageName(int index)
{
    if (index < 0 || index >= count) {
        return {};
    }
    return QString::fromLatin1(pages[static_cast<std::size_t>(index)]);
}
} // namespace SideEntry

std::vector<SideMenuItem> sideMenuItems(const QWidget* context)
{
    const auto& menu = appTexts(context).menu();
    const std::array<QString, SideEntry::count> titles {menu.recent(), menu.shortcut(), menu.file(), menu.photo(),
        menu.share(), menu.poster(), menu.offlineDownload(), QStringLiteral("Docker"), menu.cloud(), menu.sync(),
        menu.recycle(), menu.task()};
    std::vector<SideMenuItem> items;
    items.reserve(SideEntry::count);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        items.push_back(SideMenuItem {QString::fromLatin1(icons[i]), titles[i]});
    }
    return items;
}

std::vector<SideRow> sideMenuRows(int itemCount, const SideMenuConditions& conditions)
{
    std::vector<SideRow> rows;
    for (int i = 0; i < itemCount; ++i) {
        if (i == SideEntry::file || i == SideEntry::poster || i == SideEntry::task) {
            rows.push_back(SideRow {});
        }
        rows.push_back(SideRow {i});
    }
    const auto removeAt = [&rows](std::size_t position) {
        if (position < rows.size()) {
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
        }
    };
    // Removed from the highest position down, so that the lower positions still hold. Taking
    // Docker out at 9 first would move cloud to 9 and sync to 10. With all three hidden, 15 rows
    // become 12.
    if (conditions.nasModel == QLatin1String("Dravik 1 PRO") || !conditions.verySyncEnabled) {
        removeAt(syncRow);
    }
    if (!conditions.panCloudEnabled) {
        removeAt(cloudRow);
    }
    if (!conditions.isAdmin) {
        removeAt(dockerRow);
    }
    return rows;
}
