// The listing state of one folder against a scripted folder: what the device's switches hide,
// where the list ends, the entries that are left out, the toast of a failed page, the refresh
// flag, paging (load more asks only for its page, reloads ask for at most four at once, the
// newest answer of a page wins) and the order after merging pages.
#include "tests/app/file/scripted_folder.h"

#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_state.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "tests/support/event_drain.h"
#include "tests/support/manual_clock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace file_test;
using namespace std::chrono_literals;

// Waits in an event loop until the task ends, so a plain test body can drive a coroutine. A
// result, if there is one, is dropped.
template <class T>
void run(QCoro::Task<T> task)
{
    QCoro::waitFor(std::move(task));
}

// Sets the flag once the whole reload has ended, which lets a test poll for the end while it keeps
// releasing pages. Both arguments are used across the suspension and must outlive the coroutine.
QCoro::Task<> reloadAllInto(FileState& state, bool* finished)
{
    auto reloading = state.reloadAll();
    co_await std::move(reloading);
    *finished = true;
}

class FileStateTest : public ::testing::Test {
protected:
    // The toast test compares English text, so the language is set before each test.
    void SetUp() override { nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en); }

    // The state keeps a pointer to the fixture's clock and a callback that writes to `toasts`, so
    // it must not outlive the fixture. Without an `sdk` the pointer stays null; the sorting test
    // passes one to change the order.
    std::unique_ptr<FileState> makeState(int pageSize = 30, FileEntryRules::Switches switches = {}, FileSdk* sdk = nullptr)
    {
        FileState::Services services;
        services.sdk = sdk;
        services.clock = &clock;
        services.fetch = folder.fetch();
        services.switches = [switches] { return switches; };
        services.toast = [this](const QString& text, std::chrono::milliseconds time) { toasts.emplace_back(text, time); };
        return std::make_unique<FileState>(QStringLiteral("/f"), pageSize, services);
    }

    static QStringList namesOf(const FileState& state)
    {
        QStringList names;
        for (const SdkFileItem& item : state.items) {
            names.append(item.fileName());
        }
        return names;
    }

    void fill(int count)
    {
        for (int index = 0; index < count; ++index) {
            folder.entries.append(listed("e" + std::to_string(index), true, index));
        }
    }

    ManualClock clock;
    ScriptedFolder folder;
    std::vector<std::pair<QString, std::chrono::milliseconds>> toasts;
};

struct SwitchCase {
    std::string name;
    FileEntryRules::Switches switches;
    QStringList shown;
};

// `WithParamInterface` adds the parameter without a second `testing::Test` base, which
// `TestWithParam` would bring in beside the fixture's own.
class FileStateSwitches : public FileStateTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FileStateSwitches, HideTheSpecialFolders)
{
    for (const char* name : {"m3u8", "Camera_Record", "摄像头收录", "ZUVevo", "微信备份机器人", "plain"}) {
        folder.entries.append(listed(name, false));
    }
    auto state = makeState(30, GetParam().switches);
    run(state->reload(0));
    QStringList shown = namesOf(*state);
    // Both lists are sorted because this test is about which folders show, not their order.
    shown.sort();
    QStringList expected = GetParam().shown;
    expected.sort();
    EXPECT_EQ(shown, expected);
}

// The first switch governs Camera_Record and 摄像头收录, the second ZUVevo and 微信备份机器人. m3u8 is missing
// from each row and plain is in each, whatever the switches say.
INSTANTIATE_TEST_SUITE_P(Table, FileStateSwitches,
    ::testing::Values(SwitchCase {"IpcOnCountryEn", {true, false}, {"Camera_Record", QStringLiteral("摄像头收录"), "plain"}},
        SwitchCase {"IpcOffCountryEn", {false, false}, {"plain"}},
        SwitchCase {"IpcOnCountryZh", {true, true},
            {"Camera_Record", QStringLiteral("摄像头收录"), "ZUVevo", QStringLiteral("微信备份机器人"), "plain"}},
        SwitchCase {"IpcOffCountryZh", {false, true}, {"ZUVevo", QStringLiteral("微信备份机器人"), "plain"}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

struct EndCase {
    std::string name;
    int entries;
    bool fails;
    bool noMore;
};

class FileStatePageEnds : public FileStateTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FileStatePageEnds, AShortOrFailedPageEndsTheList)
{
    fill(GetParam().entries);
    if (GetParam().fails) {
        folder.failWith = QStringLiteral("MSG_SERVER_ERROR");
    }
    auto state = makeState();
    run(state->reload(0));
    EXPECT_EQ(state->noMore.value(), GetParam().noMore);
}

// With a page size of 30, 29 entries are a short page and end the list. Exactly 30 leave the end
// open, since a full page cannot tell whether more follow. A failure ends the list even though 30
// entries exist.
INSTANTIATE_TEST_SUITE_P(Table, FileStatePageEnds,
    ::testing::Values(EndCase {"TwentyNine", 29, false, true}, EndCase {"Thirty", 30, false, false},
        EndCase {"Failed", 30, true, true}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// The folder holds 27 good entries and four that are left out: one without a path, one with a NUL,
// one with a direction override and the hidden m3u8. The 27 shown are fewer than the page size of
// 30, so judging the end by the shown count would wrongly stop the paging.
TEST_F(FileStateTest, LeavesOutWhatCannotBeShownWithoutEndingTheList)
{
    fill(27);
    folder.entries.insert(3, SdkFileItem(nlohmann::ordered_json {{"file_name", "pathless"}, {"is_file", true}}));
    // The length is given because a string built from the bare literal would stop at the NUL.
    folder.entries.insert(5, listed(std::string("nul\0name", 8)));
    folder.entries.insert(7, listed("txt.\u202Eexe"));
    folder.entries.append(listed("m3u8", false));
    folder.extra = 5; // the device sends more than it was asked for
    auto state = makeState(30);
    run(state->reload(0));
    EXPECT_EQ(state->items.size(), 27);
    EXPECT_FALSE(namesOf(*state).contains(QStringLiteral("pathless")));
    EXPECT_FALSE(state->noMore.value());
}

TEST_F(FileStateTest, AMissingFolderSaysSoForThreeSeconds)
{
    folder.failWith = QStringLiteral("MSG_NOTFOUND");
    auto state = makeState();
    run(state->reload(0));
    // Asserted, not expected, because the next lines index the first toast.
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_EQ(toasts[0].first, QStringLiteral("File does not exist"));
    EXPECT_EQ(toasts[0].second, 3000ms);
    EXPECT_TRUE(state->items.isEmpty());
}

TEST_F(FileStateTest, RefreshingEndsThreeHundredFiftyMillisecondsAfterTheAnswer)
{
    fill(3);
    folder.holding = true;
    auto state = makeState();
    // The coroutine runs up to its first suspension within this call, so the flag can be checked
    // while the answer is still held.
    auto loading = state->reload(0);
    EXPECT_TRUE(state->refreshing.value());
    folder.releaseAll();
    run(std::move(loading));
    // The answer is in, but the flag waits for the manual clock: still set at 349 ms, cleared at
    // 350.
    EXPECT_TRUE(state->refreshing.value());
    clock.advance(349ms);
    EXPECT_TRUE(state->refreshing.value());
    clock.advance(1ms);
    EXPECT_FALSE(state->refreshing.value());
}

// 75 entries make pages of 30, 30 and 15; the short third page sets `noMore`. The later
// `reload(1)` drops page 2, leaving 60 items.
TEST_F(FileStateTest, LoadMoreAsksOnlyForTheNewPage)
{
    fill(75);
    auto state = makeState();
    run(state->reload(0));
    run(state->loadMore());
    run(state->loadMore());
    EXPECT_EQ(folder.pagesAsked, (std::vector<qint64> {0, 1, 2}));
    EXPECT_EQ(state->items.size(), 75);
    EXPECT_TRUE(state->noMore.value());
    run(state->reload(1)); // keeps pages 0 and 1 and asks for both again
    EXPECT_EQ(folder.pagesAsked, (std::vector<qint64> {0, 1, 2, 0, 1}));
    EXPECT_EQ(state->items.size(), 60);
}

TEST_F(FileStateTest, AReloadAsksForAtMostFourPagesAtOnce)
{
    // 190 entries fill six pages of 30 and leave 10 on a seventh, so six calls of `loadMore`
    // follow the first load.
    fill(190);
    auto state = makeState();
    run(state->reload(0));
    for (int page = 1; page < 7; ++page) {
        run(state->loadMore());
    }
    // Loading the pages was recorded too, so the counters restart before the reload that is
    // measured.
    folder.pagesAsked.clear();
    folder.mostRunning = 0;
    folder.holding = true;
    bool finished = false;
    auto reloading = reloadAllInto(*state, &finished);
    EXPECT_EQ(folder.running, 4);
    // Pages asked for after a release are held in turn, so the condition releases again at each
    // poll until the reload ends.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        folder.releaseAll();
        return finished;
    }, 10'000));
    EXPECT_EQ(folder.mostRunning, 4);
    std::vector<qint64> asked = folder.pagesAsked;
    // The order of asking is not fixed here, just that each of the seven pages is asked for once.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<qint64> {0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(state->items.size(), 190);
}

TEST_F(FileStateTest, TheNewestAnswerOfAPageWins)
{
    folder.entries = {listed("old")};
    auto state = makeState();
    run(state->reload(0));
    folder.holding = true;
    folder.entries = {listed("stale")};
    auto first = state->reloadAll();
    folder.entries = {listed("newest")};
    auto second = state->reloadAll();
    // The later request is answered first and the earlier one last. If the last arrival won, the
    // list would fall back to the older reload's answer.
    folder.release(1);
    run(std::move(second));
    folder.release(0);
    run(std::move(first));
    EXPECT_EQ(namesOf(*state), QStringList {"newest"});
}

TEST_F(FileStateTest, MergingPagesGivesTheOrderOfSortingEverything)
{
    // The fixed seed repeats the same data on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int index = 0; index < 95; ++index) {
        const bool isFile = random() % 5 != 0;
        // With 95 entries and 40 possible names, names must repeat, and so must the sizes and
        // times, with nine values each. The comparison therefore also covers how ties are ordered
        // across page borders.
        folder.entries.append(listed("n" + std::to_string(random() % 40), isFile, static_cast<qint64>(random() % 9),
            "2024-01-0" + std::to_string(1 + random() % 9) + " 00:00:00"));
    }
    // Declared before the state that points to it, so it is destroyed after it.
    FileSdk sdk(FileSdk::Services {});
    auto state = makeState(30, {}, &sdk);
    run(state->reload(0));
    for (int page = 1; page < 4; ++page) {
        run(state->loadMore());
    }
    // The reference order: the whole folder sorted in one go with the comparison function of the
    // app. The stable sort leaves entries that compare equal in folder order, and the merged pages
    // have to match that too.
    const auto fullSort = [&](OrderItem order, bool desc) {
        std::vector<SdkFileItem> all(folder.entries.begin(), folder.entries.end());
        std::stable_sort(all.begin(), all.end(), [&](const SdkFileItem& a, const SdkFileItem& b) {
            return compareFileEntries(FileEntrySortKey::of(a), FileEntrySortKey::of(b), order, desc) < 0;
        });
        QStringList paths;
        for (const SdkFileItem& item : all) {
            // Name, time and size together tell apart entries that share a name.
            paths.append(item.fileName() + QLatin1Char('|') + item.createTime() + QString::number(item.fileSize()));
        }
        return paths;
    };
    const auto shown = [&] {
        QStringList paths;
        for (const SdkFileItem& item : state->items) {
            paths.append(item.fileName() + QLatin1Char('|') + item.createTime() + QString::number(item.fileSize()));
        }
        return paths;
    };
    // Nothing has set an order yet, so this pins the default: creation time, newest first.
    EXPECT_EQ(shown(), fullSort(OrderItem::createTime, true));
    const std::size_t asked = folder.pagesAsked.size();
    // The new order has to show as soon as the value is set, as the check follows without waiting
    // for events. The count taken before it proves at the end that no page was asked for again.
    sdk.orderItem.set(OrderItem::name);
    EXPECT_EQ(shown(), fullSort(OrderItem::name, true));
    sdk.isDesc.set(false);
    EXPECT_EQ(shown(), fullSort(OrderItem::name, false));
    sdk.orderItem.set(OrderItem::size);
    EXPECT_EQ(shown(), fullSort(OrderItem::size, false));
    EXPECT_EQ(folder.pagesAsked.size(), asked);
}

// Nothing is loaded here: selection works on paths alone, and unticking one path leaves the other
// ticked. `resetExclude` clears the excluded names and also leaves select-all mode.
TEST_F(FileStateTest, SelectionAndTheEndOfSelectAll)
{
    auto state = makeState();
    state->select(QStringLiteral("/f/a"), true);
    state->select(QStringLiteral("/f/b"), true);
    state->select(QStringLiteral("/f/a"), false);
    EXPECT_FALSE(state->isSelected(QStringLiteral("/f/a")));
    EXPECT_TRUE(state->isSelected(QStringLiteral("/f/b")));
    state->isAllSelect = true;
    state->excludeFileName.set({QStringLiteral("x")});
    state->resetExclude();
    EXPECT_FALSE(state->isAllSelect);
    EXPECT_TRUE(state->excludeFileName.value().isEmpty());
}

} // namespace
