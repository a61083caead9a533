/*
 * Checks TrashViewModel, which pages through the recycle bin, keeps the selected entries by
 * recycle_id and removes, restores or empties. Each test of the model seeds the fixture's bin,
 * builds a model and awaits a refresh, then compares the list, the selection or the recorded
 * requests, toasts and questions. Services passed to makeModel stand in where a refusal or a
 * cancelled folder choice is needed. The last test covers the shortening of names.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/trash/trash_view_model.h"

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

class TrashViewModelTest : public ListTest {
protected:
    std::unique_ptr<TrashViewModel> makeModel(TrashViewModel::Services services = {})
    {
        services.prompts = prompts();
        return std::make_unique<TrashViewModel>(std::move(services));
    }
};

struct PagingCase {
    const char* name;
    int binSize;
    std::vector<qsizetype> countsAfterEachLoad; // the first refresh, then each loadMore
    std::vector<std::string> pagesAsked;
};

class TrashPaging : public TrashViewModelTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(TrashPaging, TheFirstPageNeverEndsThePagingAndAShortPageDoes)
{
    const PagingCase& paging = GetParam();
    seedBin(paging.binSize);
    const auto model = makeModel();
    await(model->list().refresh());
    EXPECT_TRUE(model->list().isLoaded.value());
    ASSERT_EQ(model->list().getCount(), paging.countsAfterEachLoad.front());
    // True even for 150 entries, fewer than a page of 200: the first page does not end the paging,
    // so an empty page 1 has to. With 450 the pages bring 200, 200 and 50, and the short page 2
    // ends it without a request for page 3.
    EXPECT_TRUE(model->list().hasMore());
    for (std::size_t load = 1; load < paging.countsAfterEachLoad.size(); ++load) {
        await(model->list().loadMore());
        EXPECT_EQ(model->list().getCount(), paging.countsAfterEachLoad[load]) << "load " << load;
    }
    EXPECT_FALSE(model->list().hasMore());
    await(model->list().loadMore()); // the end is kept: nothing more is asked
    EXPECT_EQ(pagesAskedOf("/recycle/getAll"), paging.pagesAsked);
}

INSTANTIATE_TEST_SUITE_P(Bins, TrashPaging,
    ::testing::Values(PagingCase {"of150", 150, {150, 150}, {"0", "1"}},
        PagingCase {"of450", 450, {200, 400, 450}, {"0", "1", "2"}}),
    [](const ::testing::TestParamInfo<PagingCase>& named) { return std::string(named.param.name); });

TEST_F(TrashViewModelTest, AReloadAfterThreePagesReplacesTheListWithTheBinsContent)
{
    seedBin(450);
    const auto model = makeModel();
    await(model->list().refresh());
    await(model->list().loadMore());
    await(model->list().loadMore());
    ASSERT_EQ(model->list().page(), 2);
    // Taken from the first of three loaded pages. The reload after the removal has to replace them
    // all: 450 minus 1 leaves 449 entries, and as many distinct ids show that no page was added
    // twice.
    const qint64 gone = model->list().data().at(10).recycle_id();
    model->setSelected(gone, true);
    await(model->removeSelected(std::nullopt, true));
    ASSERT_EQ(model->list().getCount(), 449);
    QSet<qint64> ids;
    for (const SdkRecycleAllItem& entry : model->list().data()) {
        ids.insert(entry.recycle_id());
    }
    EXPECT_EQ(ids.size(), 449) << "no duplicates";
    EXPECT_FALSE(ids.contains(gone));
    EXPECT_TRUE(model->selectedIds.value().isEmpty());
    EXPECT_EQ(toasts, std::vector<QString> {QStringLiteral("Delete successful")});
}

TEST_F(TrashViewModelTest, TheSelectAllBoxHasThreeStates)
{
    seedBin(3);
    const auto model = makeModel();
    await(model->list().refresh());
    const QList<SdkRecycleAllItem> entries = model->list().data();
    EXPECT_EQ(model->selectAllState(), TrashViewModel::SelectAll::none);
    for (const SdkRecycleAllItem& entry : entries) {
        model->setSelected(entry.recycle_id(), true);
    }
    EXPECT_EQ(model->selectAllState(), TrashViewModel::SelectAll::all);
    model->setSelected(entries.front().recycle_id(), false);
    EXPECT_EQ(model->selectAllState(), TrashViewModel::SelectAll::partly);
    // A tap on a partly checked box clears it; a tap on an empty box selects all three.
    model->tapSelectAll();
    EXPECT_EQ(model->selectAllState(), TrashViewModel::SelectAll::none);
    model->tapSelectAll();
    EXPECT_EQ(model->selectedIds.value().size(), 3);
    model->selectOnly(entries.back().recycle_id());
    EXPECT_EQ(model->selectedIds.value(), QSet<qint64> {entries.back().recycle_id()});
}

TEST_F(TrashViewModelTest, EmptyingKeepsTheListWhenTheDeviceRefuses)
{
    seedBin(5);
    TrashViewModel::Services services;
    // A refusal comes back as a response with status false, not as an exception. The model must
    // then leave both the list and the selection as they were and show a message.
    services.clearAll = []() -> QCoro::Task<SdkDummyResponse> {
        co_return SdkDummyResponse {false, QStringLiteral("MSG_PERMISSION_ERROR"), {}};
    };
    const auto model = makeModel(std::move(services));
    await(model->list().refresh());
    model->tapSelectAll();
    await(model->emptyTrash());
    EXPECT_EQ(model->list().getCount(), 5);
    EXPECT_EQ(model->selectedIds.value().size(), 5);
    ASSERT_EQ(toasts.size(), 1U);
    EXPECT_FALSE(toasts.front().isEmpty());
}

TEST_F(TrashViewModelTest, EmptyingEmptiesTheBinOnceTheDeviceConfirmed)
{
    seedBin(5);
    const auto model = makeModel();
    await(model->list().refresh());
    await(model->emptyTrash());
    EXPECT_EQ(model->list().getCount(), 0);
    // Looks into the device's bin too, so clearing the shown list alone is not enough.
    EXPECT_EQ(device.storage().bin().size(), 0U);
    const auto& mine = nas_file_manager::t().mine();
    EXPECT_EQ(questions, std::vector<QString> {mine.emptyRecycleBin() + QStringLiteral(" | ") + mine.emptyingFilesCannotBeUndone()});
}

TEST_F(TrashViewModelTest, RestoreEmptiesTheSelectionAndReloadsWhateverTheOutcome)
{
    seedBin(4);
    QList<qint64> restored;
    TrashViewModel::Services services;
    services.restore = [&restored](QList<qint64> ids) -> QCoro::Task<> {
        restored = ids; // the user cancelled the folder chooser
        co_return;
    };
    const auto model = makeModel(std::move(services));
    await(model->list().refresh());
    const QList<SdkRecycleAllItem> entries = model->list().data();
    // One entry is ticked and another is passed as the argument; both ids reach the service, hence
    // 2.
    model->setSelected(entries.at(0).recycle_id(), true);
    await(model->restoreSelected(entries.at(2).recycle_id()));
    EXPECT_EQ(restored.size(), 2);
    EXPECT_TRUE(model->selectedIds.value().isEmpty());
    // One request comes from the refresh, the second from the reload, which runs although nothing
    // was restored.
    EXPECT_EQ(pagesAskedOf("/recycle/getAll").size(), 2U);
}

TEST(TrashShownName, CutsAfter22CharactersNeverInsideASurrogatePair)
{
    const QString exact(22, QLatin1Char('a'));
    EXPECT_EQ(trashShownName(exact), exact);
    EXPECT_EQ(trashShownName(exact + QLatin1Char('b')), exact + QStringLiteral("..."));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    // The pair takes units 22 and 23, so a cut after 22 would leave half of it behind. The cut
    // moves back to 21 instead.
    const QString pairAtTheCut = QString(21, QLatin1Char('a')) + emoji + QStringLiteral("zz");
    EXPECT_EQ(trashShownName(pairAtTheCut), QString(21, QLatin1Char('a')) + QStringLiteral("..."));
}

} // namespace
