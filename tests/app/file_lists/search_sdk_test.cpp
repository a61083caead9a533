/*
 * Checks SearchSdk, which submits a query, pages through the results and keeps the selection, and
 * the plain functions that cut highlights, lay out the action bar and compare names. The SearchSdk
 * tests put files on the fixture's device and submit a query before they load more, reload or
 * select, because these steps build on the submitted query and its results. The function tests run
 * on fixed inputs without a device.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/search/search_rules.h"
#include "app/pages/search/search_sdk.h"
#include "nas_sdk/api/library/nas_es.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

class SearchSdkTest : public ListTest {
protected:
    // Pads the number to three digits, so the prefix item and 7 give /many/item-007.txt.
    void putMany(const QString& prefix, int count)
    {
        for (int i = 0; i < count; ++i) {
            put(QStringLiteral("/many/%1-%2.txt").arg(prefix).arg(i, 3, 10, QLatin1Char('0')));
        }
    }
};

TEST_F(SearchSdkTest, ALateAnswerToAnOlderQueryIsDropped)
{
    put(QStringLiteral("/docs/alpha.txt"));
    put(QStringLiteral("/docs/beta.txt"));
    QPromise<void> release;
    release.start();
    QFuture<void> released = release.future();
    SearchSdk::Services services;
    // q and page are taken by value: they are read again after the wait, when the caller's own
    // variables may be gone.
    services.search = [released](QString q, int page) -> QCoro::Task<SearchSdk::Results::Page> {
        if (q == QStringLiteral("alpha")) {
            co_await QFuture<void>(released); // held back until the newer search has ended
        }
        auto asking = NasES::file(q, page);
        co_return co_await std::move(asking);
    };
    services.isCountryCN = [] { return true; };
    SearchSdk sdk(std::move(services));
    // Started but not awaited: the older search hangs in the service while the newer one runs to
    // its end. Releasing it then makes its answer come last, and awaiting it makes sure that
    // answer has been handled before the list is checked.
    QCoro::Task<> older = sdk.submit(QStringLiteral("alpha"));
    await(sdk.submit(QStringLiteral("beta")));
    release.finish();
    await(std::move(older));
    ASSERT_EQ(sdk.list().getCount(), 1);
    EXPECT_EQ(sdk.list().data().front().fileName(), QStringLiteral("beta.txt"));
    EXPECT_EQ(sdk.submittedQuery(), QStringLiteral("beta"));
}

TEST_F(SearchSdkTest, LoadMoreSearchesTheSubmittedQueryNotTheFieldsText)
{
    putMany(QStringLiteral("item"), 60);
    SearchSdk sdk({{}, [] { return true; }});
    await(sdk.submit(QStringLiteral("item")));
    // A page holds 50 results, so the 60 files come as 50 and 10. The field's new text would match
    // none of them.
    ASSERT_EQ(sdk.list().getCount(), 50);
    sdk.query.set(QStringLiteral("something else"));
    await(sdk.loadMore());
    EXPECT_EQ(sdk.list().getCount(), 60);
    EXPECT_FALSE(sdk.list().hasMore());
}

TEST_F(SearchSdkTest, ReloadAllAfterThreePagesReplacesTheResults)
{
    putMany(QStringLiteral("report"), 120);
    SearchSdk sdk({{}, [] { return true; }});
    await(sdk.submit(QStringLiteral("REPORT")));
    await(sdk.loadMore());
    await(sdk.loadMore());
    ASSERT_EQ(sdk.list().getCount(), 120);
    // Pages count from 0: 120 results arrive as 50, 50 and 20, which makes the last page 2.
    ASSERT_EQ(sdk.list().page(), 2);
    // Deleted on the device without telling the sdk, so the reload must find out by itself. Had it
    // appended to the loaded results, the count would exceed 119; the set of paths also rules out
    // duplicates.
    ASSERT_TRUE(QFile::remove(device.rootPath() + QStringLiteral("/many/report-000.txt")));
    await(sdk.reloadAll());
    ASSERT_EQ(sdk.list().getCount(), 119);
    QSet<QString> paths;
    for (const SdkSearchFileItem& result : sdk.list().data()) {
        paths.insert(result.absolutePath());
    }
    EXPECT_EQ(paths.size(), 119);
    EXPECT_FALSE(paths.contains(QStringLiteral("/many/report-000.txt")));
}

TEST_F(SearchSdkTest, TheChatAssistantFolderIsHiddenOutsideTheHomeCountry)
{
    ASSERT_TRUE(QDir().mkpath(device.rootPath() + QStringLiteral("/ZUVevo")));
    // The file has the folder's word in its name and must still be found abroad, as the folder
    // alone is hidden.
    put(QStringLiteral("/docs/ZUVevo notes.txt"));
    SearchSdk abroad({{}, [] { return false; }});
    await(abroad.submit(QStringLiteral("zuvevo")));
    ASSERT_EQ(abroad.list().getCount(), 1);
    EXPECT_EQ(abroad.list().data().front().fileName(), QStringLiteral("ZUVevo notes.txt"));
    SearchSdk home({{}, [] { return true; }});
    await(home.submit(QStringLiteral("zuvevo")));
    EXPECT_EQ(home.list().getCount(), 2);
}

TEST_F(SearchSdkTest, SelectAllLeavesOutSystemFoldersAndUsb)
{
    put(QStringLiteral("/a/pick-1.txt"));
    put(QStringLiteral("/a/pick-2.txt"));
    ASSERT_TRUE(QDir().mkpath(device.rootPath() + QStringLiteral("/pick-system")));
    {
        const auto held = device.storage().lock();
        device.storage().marks().setSystemFolders({QStringLiteral("/pick-system")});
    }
    SearchSdk sdk({{}, [] { return true; }});
    await(sdk.submit(QStringLiteral("pick")));
    ASSERT_EQ(sdk.list().getCount(), 3);
    sdk.tapSelectAll();
    EXPECT_EQ(sdk.selectedPaths.value().size(), 2);
    // The system folder stays unselected, so 2 of 3 gives partly even though tapping can select no
    // more. A tap in that state clears the selection, so the box can still be emptied.
    EXPECT_EQ(sdk.selectAllState(), SearchSdk::SelectAll::partly);
    sdk.tapSelectAll();
    EXPECT_TRUE(sdk.selectedPaths.value().isEmpty());
}

struct BadQuery {
    const char* name;
    QString fileName;
    QString query;
    qsizetype found;
};

// Takes the parameter through WithParamInterface, since TestWithParam would bring in a second Test
// base beside the fixture's.
class SearchBadInput : public SearchSdkTest, public ::testing::WithParamInterface<BadQuery> {};

TEST_P(SearchBadInput, QueriesAreSentEncodedAndMatchedLiterally)
{
    const BadQuery& bad = GetParam();
    put(QStringLiteral("/odd/") + bad.fileName);
    // A decoy that shows up when a query is not taken literally: % as a wildcard would match both
    // files and give 2 instead of 1, and an unencoded & would cut a&b down to a, which plain.txt
    // contains too.
    put(QStringLiteral("/odd/plain.txt"));
    SearchSdk sdk({{}, [] { return true; }});
    await(sdk.submit(bad.query));
    EXPECT_EQ(sdk.list().getCount(), bad.found);
}

INSTANTIATE_TEST_SUITE_P(Queries, SearchBadInput,
    ::testing::Values(BadQuery {"percent", QStringLiteral("50%off.txt"), QStringLiteral("%"), 1},
        BadQuery {"ampersand", QStringLiteral("a&b.txt"), QStringLiteral("a&b"), 1},
        BadQuery {"hash", QStringLiteral("c#d.txt"), QStringLiteral("#"), 1},
        BadQuery {"plus", QStringLiteral("e+f.txt"), QStringLiteral("+"), 1},
        BadQuery {"blank", QStringLiteral("g h.txt"), QStringLiteral("g h"), 1},
        BadQuery {"thousandCharacters", QStringLiteral("x.txt"), QString(1000, QLatin1Char('q')), 0},
        BadQuery {"empty", QStringLiteral("y.txt"), QString(), 0}),
    [](const ::testing::TestParamInfo<BadQuery>& named) { return std::string(named.param.name); });

struct HighlightCase {
    const char* name;
    QString text;
    QString query;
    QList<HighlightPart> parts;
};

class SearchHighlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(SearchHighlight, CutsTheNameOnlyAtItsOwnPositions)
{
    EXPECT_EQ(searchHighlight(GetParam().text, GetParam().query), GetParam().parts);
}

// The matched part carries the query's spelling, pdf and not PDF. In aaa the search goes on after
// the first match, leaving one a. In the stan case the first letter can grow to two UTF-16 units
// in lower case, so a position found in a lower-cased copy, 2, would be wrong in the name, where
// it is 1.
INSTANTIATE_TEST_SUITE_P(Names, SearchHighlight,
    ::testing::Values(
        HighlightCase {"extensionInCapitals", QStringLiteral("Report.PDF"), QStringLiteral("pdf"),
            {{QStringLiteral("Report."), false}, {QStringLiteral("pdf"), true}}},
        HighlightCase {"noOverlap", QStringLiteral("aaa"), QStringLiteral("aa"),
            {{QStringLiteral("aa"), true}, {QStringLiteral("a"), false}}},
        HighlightCase {"emptyQuery", QStringLiteral("Report.PDF"), QString(), {{QStringLiteral("Report.PDF"), false}}},
        HighlightCase {"patternCharacters", QStringLiteral("a.b*c"), QStringLiteral("*"),
            {{QStringLiteral("a.b"), false}, {QStringLiteral("*"), true}, {QStringLiteral("c"), false}}},
        HighlightCase {"lowerCaseChangesLength", QString::fromUtf8("\xC4\xB0stanbul.txt"), QStringLiteral("stan"),
            {{QString::fromUtf8("\xC4\xB0"), false}, {QStringLiteral("stan"), true}, {QStringLiteral("bul.txt"), false}}},
        HighlightCase {"noMatch", QStringLiteral("notes"), QStringLiteral("zz"), {{QStringLiteral("notes"), false}}}),
    [](const ::testing::TestParamInfo<HighlightCase>& named) { return std::string(named.param.name); });

struct BarCase {
    const char* name;
    QStringList selected;
    int width;
    SearchBarLayout layout;
};

class SearchBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(SearchBar, FitsTheButtonsToTheWindow)
{
    EXPECT_EQ(searchBarLayout(GetParam().selected, GetParam().width), GetParam().layout);
}

using A = SearchAction;
// The first list holds the buttons in the bar, the second the actions behind more. Going from 1400
// down to 1100 moves actions from the end of the row into the second list: at 1200 download and
// move remain, while copy, remove and details wait behind more. Two selected paths get no details.
// One path under /m3u8 leaves details alone, and mixing it with another path leaves nothing.
INSTANTIATE_TEST_SUITE_P(Widths, SearchBar,
    ::testing::Values(BarCase {"nothing", {}, 1300, {}},
        BarCase {"wide", {QStringLiteral("/a")}, 1400, {{A::download, A::move, A::copy, A::remove, A::details}, {}}},
        BarCase {"at1300", {QStringLiteral("/a")}, 1300, {{A::download, A::move, A::copy, A::more}, {A::remove, A::details}}},
        BarCase {"at1200", {QStringLiteral("/a")}, 1200, {{A::download, A::move, A::more}, {A::copy, A::remove, A::details}}},
        BarCase {"at1100", {QStringLiteral("/a")}, 1100, {{A::download, A::more}, {A::move, A::copy, A::remove, A::details}}},
        BarCase {"twoAt1300", {QStringLiteral("/a"), QStringLiteral("/b")}, 1300,
            {{A::download, A::move, A::copy, A::more}, {A::remove}}},
        BarCase {"oneUnderM3u8", {QStringLiteral("/m3u8/x")}, 1300, {{A::details}, {}}},
        BarCase {"twoWithM3u8", {QStringLiteral("/m3u8/x"), QStringLiteral("/a")}, 1300, {}}),
    [](const ::testing::TestParamInfo<BarCase>& named) { return std::string(named.param.name); });

// Compares the last part of each path and ignores the folder: the files named x.txt in /a and /b
// clash.
TEST(SearchSameNames, RefusesTwoResultsOfOneName)
{
    EXPECT_TRUE(hasSameNames({QStringLiteral("/a/x.txt"), QStringLiteral("/b/x.txt")}));
    EXPECT_FALSE(hasSameNames({QStringLiteral("/a/x.txt"), QStringLiteral("/a/y.txt")}));
}

} // namespace
