// The selection in select-all mode across pages: a further page joins the selection except the
// names unticked before it came, and system folders never join.
#include "tests/app/file/scripted_folder.h"

#include "app/pages/file/file_selection.h"
#include "app/pages/file/file_state.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "tests/support/manual_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace file_test;

TEST(FileSelectionPages, AFurtherPageInSelectAllModeKeepsTheExclusions)
{
    nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en);
    ManualClock clock;
    ScriptedFolder folder;
    for (int index = 0; index < 45; ++index) {
        const std::string name = "e" + std::to_string(100 + index);
        const bool system = index == 40;
        folder.entries.append(SdkFileItem(nlohmann::ordered_json {{"absolute_path", "/f/" + name}, {"file_name", name},
            {"is_file", true}, {"is_sys_dir", system}, {"file_size", index}, {"create_time", "2024-01-01 00:00:00"}}));
    }
    FileState::Services services;
    services.clock = &clock;
    services.fetch = folder.fetch();
    services.switches = [] { return FileEntryRules::Switches {}; };
    services.toast = [](const QString&, std::chrono::milliseconds) {};
    FileState state(QStringLiteral("/f"), 30, services);
    QCoro::waitFor(state.reload(0));
    ASSERT_EQ(state.items.size(), 30);

    FileSelection selection(state);
    selection.toggleSelection(FileSelection::HeaderState::all);
    ASSERT_TRUE(state.isAllSelect);
    const SdkFileItem unticked = state.items.values().at(3);
    selection.selectOne(true, unticked);
    // Unticked on the device's side too: a name not loaded yet.
    QSet<QString> excluded = state.excludeFileName.value();
    excluded.insert(QStringLiteral("e140"));
    excluded.insert(QStringLiteral("e141"));
    state.excludeFileName.set(excluded);

    QCoro::waitFor(state.loadMore());
    selection.afterLoadMore();
    ASSERT_EQ(state.items.size(), 45);
    EXPECT_EQ(state.selected.value().size(), 45 - 1 /* unticked */ - 2 /* excluded on the later page */);
    EXPECT_FALSE(state.isSelected(unticked.absolutePath()));
    EXPECT_FALSE(state.isSelected(QStringLiteral("/f/e141")));
    EXPECT_TRUE(state.isSelected(QStringLiteral("/f/e142")));
}

} // namespace
