// Which side entries the menu shows, by device model, administrator and the two switches.
#include "app/pages/home/side_menu_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The menu's rows are computed by a plain function, so these tests need neither a window nor a
// device. Each table row gives the model, the administrator flag and the two switches, together
// with the entries expected to be missing. The test turns that into the full expected list,
// compares it with the rows and then checks where the separators stand. A last test checks the
// fixed list of entries that the rows refer to by index.
struct VisibilityCase {
    const char* name;
    const char* model;
    bool admin;
    bool verySync;
    bool pan;
    std::vector<int> hidden;
};

class SideMenuVisibility : public ::testing::TestWithParam<VisibilityCase> {};

// A separator is a row whose entry is empty. Dropping those leaves the entry numbers in menu
// order.
std::vector<int> entriesOf(const std::vector<SideRow>& rows)
{
    std::vector<int> entries;
    for (const SideRow& row : rows) {
        if (row.entry) {
            entries.push_back(*row.entry);
        }
    }
    return entries;
}

TEST_P(SideMenuVisibility, HidesOnlyWhatTheConditionsSay)
{
    const VisibilityCase& c = GetParam();
    // The conditions are filled by position. The three flags are all bool, so a swapped pair would
    // still compile.
    const auto rows = sideMenuRows(SideEntry::count,
        SideMenuConditions {QString::fromLatin1(c.model), c.admin, c.verySync, c.pan});
    // The expected list is every index from 0 up, less the hidden ones, so the comparison checks
    // order as well as presence.
    std::vector<int> expected;
    for (int i = 0; i < SideEntry::count; ++i) {
        if (std::find(c.hidden.begin(), c.hidden.end(), i) == c.hidden.end()) {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(entriesOf(rows), expected);
    // The separators stay, before files, the media library and the task list.
    std::vector<int> beforeSeparators;
    // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round for an empty
    // list. It also keeps rows[i + 1] in range.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (!rows[i].entry) {
            // Two separators in a row stop the test here, before the empty entry is dereferenced.
            ASSERT_TRUE(rows[i + 1].entry.has_value());
            beforeSeparators.push_back(*rows[i + 1].entry);
        }
    }
    EXPECT_EQ(beforeSeparators, (std::vector<int> {SideEntry::file, SideEntry::poster, SideEntry::task}));
}

// Sync needs both its switch and a model other than PRO, cloud follows the pan switch, and Docker
// follows the administrator flag. The conditions add up: a member on a PRO model with pan off
// loses all three, even with the sync switch on.
INSTANTIATE_TEST_SUITE_P(Table, SideMenuVisibility,
    ::testing::Values(
        VisibilityCase {"AdminEverythingOn", "Dravik 1", true, true, true, {}},
        VisibilityCase {"AdminOnProModelLosesSync", "Dravik 1 PRO", true, true, true, {SideEntry::sync}},
        VisibilityCase {"AdminSyncSwitchOff", "Dravik 1", true, false, true, {SideEntry::sync}},
        VisibilityCase {"AdminPanOff", "Dravik 1", true, true, false, {SideEntry::cloud}},
        VisibilityCase {"MemberLosesDocker", "Dravik 1", false, true, true, {SideEntry::docker}},
        VisibilityCase {"MemberPanOff", "Dravik 2", false, true, false, {SideEntry::docker, SideEntry::cloud}},
        VisibilityCase {"MemberProSyncOnPanOff", "Dravik 1 PRO", false, true, false,
            {SideEntry::docker, SideEntry::cloud, SideEntry::sync}},
        VisibilityCase {"MemberEverythingOff", "Dravik 2", false, false, false,
            {SideEntry::docker, SideEntry::cloud, SideEntry::sync}},
        VisibilityCase {"AdminProBothOff", "Dravik 1 PRO", true, false, false, {SideEntry::cloud, SideEntry::sync}}),
    [](const ::testing::TestParamInfo<VisibilityCase>& param) { return std::string(param.param.name); });

TEST(SideMenuItems, TwelveEntriesWithTheirIconsAndDockerUntranslated)
{
    const auto items = sideMenuItems();
    // The items are indexed by SideEntry below, so their number has to be right first.
    ASSERT_EQ(items.size(), static_cast<std::size_t>(SideEntry::count));
    EXPECT_EQ(items[SideEntry::recent].icon, QStringLiteral("home/icon_home_lately"));
    EXPECT_EQ(items[SideEntry::docker].icon, QStringLiteral("home/icon_docker"));
    EXPECT_EQ(items[SideEntry::docker].title, QStringLiteral("Docker"));
    EXPECT_EQ(items[SideEntry::task].icon, QStringLiteral("home/icon_home_task"));
    EXPECT_TRUE(SideEntry::opensOutsideView(SideEntry::poster));
    EXPECT_TRUE(SideEntry::opensOutsideView(SideEntry::docker));
    EXPECT_TRUE(SideEntry::opensOutsideView(SideEntry::cloud));
    EXPECT_FALSE(SideEntry::opensOutsideView(SideEntry::file));
    EXPECT_EQ(SideEntry::pageName(SideEntry::recycle), QStringLiteral("TrashPage"));
}

} // namespace
