/*
 * Checks how a list model for Qt views turns whole-list changes of its source into row signals.
 * The parameterised cases replace the source's list and compare the logged signals with the
 * expected ones. The scrolling test runs the full circle: the view asks for more, the loader
 * applies a page to the source, and the source's change comes back to the view as inserted rows.
 * The model is built on a source that the test owns, so the source is declared first and outlives
 * it. Qt's model tester watches the signals for consistency meanwhile.
 */
#include "nas_sdk/model/paged_list_model.h"

#include "nas_sdk/struct/sdk_object.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringList>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

class Entry : public SdkObject {
public:
    using SdkObject::SdkObject;
    SDK_INT(id, "id")
    SDK_STRING(title, "title")
};

Entry entry(int id, const char* title = "")
{
    // With the default empty title, entries differ by id alone; a title is given where the same id
    // must carry changed content.
    return Entry(Json {{"id", id}, {"title", title}});
}

QList<Entry> entries(int first, int count)
{
    QList<Entry> page;
    for (int id = first; id < first + count; ++id) {
        page.append(entry(id));
    }
    return page;
}

class Entries : public BaseListViewModel<Entry> {
public:
    using BaseListViewModel::BaseListViewModel;
    using BaseListViewModel::applyPage;
    using BaseListViewModel::nextPage;
    using BaseListViewModel::setData;
};

// What a model told its views, one line per signal: "insert 3-4", "change 0-1", "remove 2-2",
// "reset".
class ChangeLog {
public:
    // Signals sent before construction are not logged, so the log is created once the starting
    // state is set. The connections are bound to context_ and end with it, so a model that
    // outlives the log never calls into a destroyed object.
    explicit ChangeLog(const QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context_,
            [this](const QModelIndex&, int first, int last) { add("insert", first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context_,
            [this](const QModelIndex&, int first, int last) { add("remove", first, last); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &context_,
            [this](const QModelIndex& first, const QModelIndex& last) { add("change", first.row(), last.row()); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &context_, [this] { lines_.push_back("reset"); });
    }

    // Empties the log as it returns it, so a second call gives only what came after the first.
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

private:
    void add(const char* what, int first, int last)
    {
        lines_.push_back(std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last));
    }

    QObject context_;
    std::vector<std::string> lines_;
};

QStringList titlesOf(const QAbstractItemModel& model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        // Reads the display role, the default of data(). Without a text function of its own, the
        // model shows an entry's toString(), which is what textsOf builds for comparison.
        shown.append(model.data(model.index(row, 0)).toString());
    }
    return shown;
}

QStringList textsOf(const QList<Entry>& list)
{
    QStringList texts;
    for (const Entry& item : list) {
        texts.append(item.toString());
    }
    return texts;
}

// The expected lines in told are in signal order, which matters to a view that applies the changes
// one after another.
struct FollowCase {
    const char* name;
    QList<Entry> before;
    QList<Entry> after;
    std::vector<std::string> told;
};

// The case's name where a test prints its parameter.
void PrintTo(const FollowCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class PagedListModelFollowTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(PagedListModelFollowTest, TellsTheFewestRowChanges)
{
    const FollowCase& follow = GetParam();
    Entries source(3);
    // The starting list goes in before the model and the log exist, so that only the later setData
    // is recorded.
    source.setData(follow.before);
    PagedListModel<Entry> model(source);
    // Fatal mode aborts the run as soon as a signal and the row count disagree.
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ChangeLog log(model);

    source.setData(follow.after);

    EXPECT_EQ(log.take(), follow.told);
    EXPECT_EQ(titlesOf(model), textsOf(follow.after));
}

// Equal rows at the start and the end are left alone and only the part between them is told. For
// 0,1,2,3 becoming 0,1,9,2,3 that leaves one insertion at row 2. When 6 rows become 2 different
// ones, rows 0-1 change in place and rows 2-5 are removed. The case names become test names, so
// they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Changes, PagedListModelFollowTest,
    ::testing::Values(FollowCase {"AppendedPageIsOneInsertionAtTheEnd", entries(0, 3), entries(0, 5), {"insert 3-4"}},
        FollowCase {"FirstPageIsOneInsertion", {}, entries(0, 3), {"insert 0-2"}},
        FollowCase {"ReloadChangesOnlyTheRowsThatDiffer", {entry(0), entry(1, "a"), entry(2)},
            {entry(0), entry(1, "b"), entry(2)}, {"change 1-1"}},
        FollowCase {"ShorterReloadChangesInPlaceAndRemovesTheRest", entries(0, 6), entries(10, 2),
            {"change 0-1", "remove 2-5"}},
        FollowCase {"ReloadOfTheFirstPageDropsTheLaterOnes", entries(0, 6), entries(0, 3), {"remove 3-5"}},
        FollowCase {"RowInsertedInTheMiddle", entries(0, 4), {entry(0), entry(1), entry(9), entry(2), entry(3)},
            {"insert 2-2"}},
        FollowCase {"RowRemovedFromTheMiddle", entries(0, 4), {entry(0), entry(2), entry(3)}, {"remove 1-1"}},
        FollowCase {"EmptiedList", entries(0, 3), {}, {"remove 0-2"}},
        FollowCase {"SameEntriesTellNothing", entries(0, 3), entries(0, 3), {}}),
    [](const ::testing::TestParamInfo<FollowCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Delivers what is posted to this thread, layouts and fetches of the view included.
void drainEvents()
{
    // Handling one event can post the next, as when a layout leads to a fetch and the new rows to
    // another layout. Several rounds let such a chain finish, and the fixed number keeps it from
    // running on without end.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

TEST(PagedListModelTest, AListViewLoadsPageByPageAsItScrollsWithoutAReset)
{
    Entries source(5);
    int loads = 0;
    PagedListModel<Entry> model(source, [](const Entry& item, int role) {
        return role == Qt::DisplayRole ? QVariant(QString::number(item.id())) : QVariant();
    });
    model.setLoader([&source, &loads]() -> QCoro::Task<> {
        ++loads;
        // A fresh source is already at page 0, just as after its first page, so the empty list is
        // what marks the first load. Pages 0 to 3 bring 5 entries each; page 4 brings min(5, 23 -
        // 20) = 3 and so ends the paging.
        const int page = source.getCount() == 0 ? 0 : source.nextPage();
        // The device has 23 entries.
        source.applyPage(page, entries(page * 5, std::min(5, 23 - page * 5)));
        co_return;
    });
    // Before the tester, which fetches on its own.
    ChangeLog log(model);
    const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    QListView view;
    view.setUniformItemSizes(true);
    view.resize(120, 60);
    view.setModel(&model);
    view.show();
    drainEvents();
    ASSERT_GE(model.rowCount(), 5) << "the view asks for the first page itself";
    // A reset would clear the current row, so finding it at row 1 in the end shows that the view
    // was never reset.
    view.setCurrentIndex(model.index(1, 0));

    // The limit of 10 lets the test fail on its checks instead of hanging if scrolling loads
    // nothing.
    for (int scroll = 0; scroll < 10 && source.hasMore(); ++scroll) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        drainEvents();
    }

    EXPECT_EQ(model.rowCount(), 23);
    EXPECT_FALSE(source.hasMore());
    // 23 entries in pages of 5 need 5 loads; a sixth would mean that a page was fetched twice or
    // past the end.
    EXPECT_EQ(loads, 5);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(view.currentIndex().row(), 1) << "the view kept its place";
    EXPECT_EQ(model.data(model.index(22, 0)).toString(), QStringLiteral("22"));
    const std::vector<std::string> told = log.take();
    EXPECT_EQ(told, (std::vector<std::string> {"insert 0-4", "insert 5-9", "insert 10-14", "insert 15-19", "insert 20-22"}));
}

TEST(PagedListModelTest, WithoutALoaderOrForAnUnpagedListNothingIsFetched)
{
    Entries paged(5);
    // The source still expects more here, so the missing loader alone is what prevents the fetch.
    const PagedListModel<Entry> withoutLoader(paged);
    EXPECT_FALSE(withoutLoader.canFetchMore(QModelIndex()));

    // Page size 0 means the list is not paged. Such a source reports hasMore as true too, so the
    // model has to look at the page size as well.
    Entries unpaged(0);
    PagedListModel<Entry> single(unpaged);
    single.setLoader([]() -> QCoro::Task<> { co_return; });
    EXPECT_FALSE(single.canFetchMore(QModelIndex()));
}

} // namespace
