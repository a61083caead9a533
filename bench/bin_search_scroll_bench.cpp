// The recycle bin page with 10,000 entries and the search results with 5,000, real widgets
// offscreen, their pages answered from memory (no device):
//
// 1. Scrolling a page at a time, one painted frame each, against a plain QListView of the same
//    names with rows as tall (so each frame shows as many rows).
// 2. How often the search rows' name highlight is computed: counted at the function itself
//    (the link wraps searchHighlight) over two scrolls of the results under one query and one
//    under another, beside the rows shown and the rows painted.
//
//   bench_bin_search_scroll_bench [rounds]
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file_lists/list_rows_view.h"
#include "app/pages/search/search_actions.h"
#include "app/pages/search/search_child_page.h"
#include "app/pages/search/search_item_widget.h"
#include "app/pages/search/search_rules.h"
#include "app/pages/search/search_sdk.h"
#include "app/pages/trash/trash_page.h"
#include "app/pages/trash/trash_row_delegate.h"
#include "bench/support/loopback_settings.h"
#include "bench/support/ratio_spread.h"
#include "bench/support/run_home.h"
#include "nas_core/state/controller_registry.h"
#include "nas_router/route_entry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QSet>
#include <QStringListModel>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The link (see bench/CMakeLists.txt) sends every call of searchHighlight through here.
extern "C" QList<HighlightPart> __real__Z15searchHighlightRK7QStringS1_(const QString& name, const QString& query);

namespace {
// Raised by the wrapper below; main() sets it to zero before each query it measures.
long long highlightsComputed = 0;
} // namespace

// The name is "__wrap_" followed by the mangled name of searchHighlight(const QString&, const
// QString&). A change to that signature changes the mangled name, so this function, the "__real_"
// declaration and the link option must change together.
extern "C" QList<HighlightPart> __wrap__Z15searchHighlightRK7QStringS1_(const QString& name, const QString& query)
{
    ++highlightsComputed;
    // The real function still does the work, so the rows are painted as usual and only the
    // increment is added to their cost.
    return __real__Z15searchHighlightRK7QStringS1_(name, query);
}

namespace {

using Json = nlohmann::ordered_json;

constexpr int binEntries = 10'000;
constexpr int searchResults = 5'000;
constexpr QSize viewSize {1200, 760};

// The names are the same in every run. Index 0 gives "IMG_0.mp4", 1 "Holiday report 7919.pdf", 2
// "照片15838.pdf" and 3 "budget-final-23757.mp4". As 7919 shares no factor with 100,000, the numbers
// do not repeat below index 100,000, so all names in both lists differ. The product would overflow
// an int from index 271,182 on.
std::string nameOf(int index)
{
    const char* stems[] = {"IMG_", "Holiday report ", "照片", "budget-final-"};
    return stems[index % 4] + std::to_string((index * 7919) % 100'000) + (index % 3 == 0 ? ".mp4" : ".pdf");
}

QCoro::Task<TrashViewModel::Bin::Page> binPage(int page, int size)
{
    Json list = Json::array();
    // `page` counts from 0. The upper bound cuts the last page short, and a page past the end
    // comes back empty while still reporting the full total.
    for (int index = page * size; index < std::min(binEntries, (page + 1) * size); ++index) {
        // Ids start at 1, and left_days runs from 30 down to 1 and starts over.
        list.push_back(Json {{"recycle_id", index + 1}, {"file_name", nameOf(index)},
            {"org_path", "/home/photos/2024/trip/" + nameOf(index)}, {"delete_time", "2026-12-01 10:00:00"},
            {"left_days", 30 - index % 30}, {"file_size", 1000 + index}, {"ftype", index % 3 == 0 ? "VIDEO" : "DOC"}});
    }
    TrashViewModel::Bin::Page answer;
    answer.status = true;
    answer.data = SdkTotalList<SdkRecycleAllItem>(Json {{"total", binEntries}, {"list", std::move(list)}});
    co_return answer;
}

// Every query finds the same 5,000 entries, so that the two queries paint the same rows.
QCoro::Task<SearchSdk::Results::Page> searchPage(QString, int page)
{
    Json list = Json::array();
    // The page size is the model's own constant, so the slices here line up with the pages it asks
    // for.
    for (int index = page * SearchSdk::pageSize; index < std::min(searchResults, (page + 1) * SearchSdk::pageSize); ++index) {
        list.push_back(Json {{"absolute_path", "/home/docs/" + nameOf(index)}, {"file_name", nameOf(index)},
            {"is_file", true}, {"file_size", 1000 + index}, {"create_time", "2024-01-01 00:00:00"},
            {"file_type", index % 3 == 0 ? "VIDEO" : "DOC"}});
    }
    SearchSdk::Results::Page answer;
    answer.status = true;
    answer.data = SdkTotalList<SdkSearchFileItem>(Json {{"total", searchResults}, {"list", std::move(list)}});
    co_return answer;
}

// What one pass from top to bottom yields. The set counts a row once however often it is seen,
// while `rowsPainted` counts it again in each frame, so the two differ by the overlap between
// frames.
struct Scroll {
    std::vector<double> frames; // ms
    QSet<int> rowsShown;
    long long rowsPainted = 0;
};

// Adds the rows visible in the current frame, partly visible ones included. First row 20 and last
// row 39 add 20 to the painted count.
void noteRows(QAbstractItemView* view, Scroll& scroll)
{
    const QRect area = view->viewport()->rect();
    const int first = view->indexAt(area.topLeft()).row();
    int last = view->indexAt(QPoint(0, area.bottom())).row();
    // indexAt() gives row -1 where no row lies, as below a list that ends above the viewport's
    // bottom; the last row of the model stands in. For an empty model this makes `last` -1, and
    // the sum below adds -1 - 0 + 1 = 0.
    last = last < 0 ? view->model()->rowCount() - 1 : last;
    for (int row = std::max(0, first); row <= last; ++row) {
        scroll.rowsShown.insert(row);
    }
    scroll.rowsPainted += last - std::max(0, first) + 1;
}

// Lets a view lay out all its rows first (the bin's lays them out in batches from the event
// loop): until its scroll range has kept still for 100 ms.
void settleLayout(QAbstractItemView* view)
{
    QScrollBar* bar = view->verticalScrollBar();
    QElapsedTimer still;
    still.start();
    int seen = bar->maximum();
    // Each change of the range starts the 100 ms anew, so a view that is already laid out costs
    // just that wait.
    while (still.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (bar->maximum() != seen) {
            seen = bar->maximum();
            still.restart();
        }
    }
}

// From the top to the end, a page at a time, each frame painted.
Scroll scrollThrough(QAbstractItemView* view)
{
    // Scrolling before the range is final would put the end of the loop in the wrong place and
    // charge layout work to the frames.
    settleLayout(view);
    Scroll scroll;
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    // The frame at the top is painted and its rows are noted, but it is not timed: the times cover
    // scroll steps only.
    view->viewport()->repaint();
    noteRows(view, scroll);
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        // A step of at least 1 keeps the loop moving even if the page step is 0, and setValue()
        // stops at the maximum. A range of 1,000 with a page step of 300 gives four frames, at
        // 300, 600, 900 and 1,000.
        bar->setValue(bar->value() + std::max(1, bar->pageStep()));
        QCoreApplication::processEvents();
        // repaint() paints at once instead of queueing an update, so the painting falls inside the
        // timed span.
        view->viewport()->repaint();
        scroll.frames.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // Noted after the time is taken, so the bookkeeping is not part of the frame.
        noteRows(view, scroll);
    }
    return scroll;
}

// Gathers the frames of all rounds into one sample. `rowsShown` receives the count of the last
// round, not a sum over the rounds.
std::vector<double> allFrames(QAbstractItemView* view, int rounds, qsizetype* rowsShown = nullptr)
{
    std::vector<double> frames;
    for (int round = 0; round < rounds; ++round) {
        const Scroll scroll = scrollThrough(view);
        frames.insert(frames.end(), scroll.frames.begin(), scroll.frames.end());
        if (rowsShown != nullptr) {
            *rowsShown = scroll.rowsShown.size();
        }
    }
    return frames;
}

// A plain list of the names with rows `rowHeight` tall, scrolled the same way.
std::vector<double> plainFrames(const QStringList& names, int rowHeight, int rounds)
{
    QListView plain;
    plain.resize(viewSize);
    QStringListModel model(names);
    plain.setModel(&model);
    plain.setUniformItemSizes(true);
    // The grid fixes the height of each row, whatever the font would ask for.
    plain.setGridSize(QSize(viewSize.width() - 40, rowHeight));
    plain.show();
    QCoreApplication::processEvents();
    return allFrames(&plain, rounds);
}

// An estimate for the printout: the division drops the partly visible row and the 1 puts it back.
// A viewport of 760 with rows of 50 gives 15 + 1 = 16.
int rowsPerFrame(const QAbstractItemView* view, int rowHeight) { return view->viewport()->height() / rowHeight + 1; }

// Divides the medians, so a few slow frames hardly move the figure; 2.00 means twice the plain
// view's time. A zero median of the plain view prints 0.00 instead of dividing by zero.
void printRatio(const char* what, const std::vector<double>& ours, const std::vector<double>& anchor)
{
    const double plain = bench::spreadOf(anchor).median;
    std::printf("  %-58s %7.2f x\n", what, plain > 0 ? bench::spreadOf(ours).median / plain : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    const QTemporaryDir home;
    if (!bench::useRunHome(home)) {
        std::fprintf(stderr, "cannot make the run's home folder\n");
        return 1;
    }
    QApplication application(argc, argv);
    bench::writeOwnLoopbackSettings();
    // An argument that is not a number reads as 0 and is raised to 1 round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // Cleared when either list ends with the wrong number of entries; the figures are still
    // printed, but the exit code becomes 1.
    bool complete = true;

    // The bin, loaded to its end.
    ControllerRegistry registry;
    RouteContext context;
    context.controllers = &registry;
    TrashPage::Services binServices;
    binServices.model.getAll = binPage;
    binServices.model.restore = [](QList<qint64>) -> QCoro::Task<> { co_return; };
    auto bin = std::make_unique<TrashPage>(context, nullptr, std::move(binServices));
    bin->resize(viewSize);
    bin->show();
    // waitFor() runs the event loop until the task ends, so the pages arrive one after another
    // before anything is measured.
    QCoro::waitFor(bin->model().list().refresh());
    while (bin->model().list().hasMore()) {
        QCoro::waitFor(bin->model().list().loadMore());
    }
    QCoreApplication::processEvents();
    complete = complete && bin->model().list().getCount() == binEntries;
    // Copied out now, because the plain list needs the names after the page is destroyed.
    QStringList binNames;
    for (const SdkRecycleAllItem& entry : bin->model().list().data()) {
        binNames.append(entry.filename());
    }
    qsizetype binShown = 0;
    const std::vector<double> binFrames = allFrames(bin->list(), rounds, &binShown);
    const int binRows = rowsPerFrame(bin->list(), TrashRowDelegate::rowHeight);
    // Destroyed before the plain list is measured, so that none of its events run inside the plain
    // list's frames.
    bin.reset();
    const std::vector<double> plainBin = plainFrames(binNames, TrashRowDelegate::rowHeight, rounds);

    // The results, loaded to their end under "report", scrolled twice; then under "IMG".
    auto sdk = std::make_shared<SearchSdk>(SearchSdk::Services {searchPage, [] { return true; }});
    auto actions = std::make_shared<SearchActions>(sdk, SearchActions::Services {});
    auto results = std::make_unique<SearchChildPage>(sdk, actions, nullptr);
    results->resize(viewSize);
    results->show();
    highlightsComputed = 0; // from here on, every row painted under "report" counts
    QCoro::waitFor(sdk->submit(QStringLiteral("report")));
    while (sdk->list().hasMore()) {
        QCoro::waitFor(sdk->loadMore());
    }
    QCoreApplication::processEvents();
    complete = complete && sdk->list().getCount() == searchResults;
    QStringList resultNames;
    for (const SdkSearchFileItem& result : sdk->searchList()) {
        resultNames.append(result.fileName());
    }
    // Belongs to the results page and must not be used once `results` is reset.
    FileEntryView* view = results->view();
    std::vector<double> searchFrames;
    const Scroll first = scrollThrough(view);
    // The same query again: a highlight that is kept adds nothing to the count here, one computed
    // at each paint adds about as much as the first scroll.
    const Scroll second = scrollThrough(view);
    const long long underFirstQuery = highlightsComputed;
    // Cleared before the new query is submitted, so rows repainted while its results load count
    // towards "IMG".
    highlightsComputed = 0;
    QCoro::waitFor(sdk->submit(QStringLiteral("IMG")));
    while (sdk->list().hasMore()) {
        QCoro::waitFor(sdk->loadMore());
    }
    QCoreApplication::processEvents();
    const Scroll other = scrollThrough(view);
    const long long underSecondQuery = highlightsComputed;
    for (const Scroll* scroll : {&first, &second, &other}) {
        searchFrames.insert(searchFrames.end(), scroll->frames.begin(), scroll->frames.end());
    }
    // With the default of 3 rounds nothing is added here.
    for (int round = 3; round < rounds; ++round) { // the three scrolls above are the first rounds
        const Scroll more = scrollThrough(view);
        searchFrames.insert(searchFrames.end(), more.frames.begin(), more.frames.end());
    }
    // Read while the view still exists, since the next line destroys it.
    const int searchRows = rowsPerFrame(view, SearchItemWidget::rowHeight);
    results.reset();
    const std::vector<double> plainSearch = plainFrames(resultNames, SearchItemWidget::rowHeight, rounds);

    std::printf("bin and search lists, offscreen, scroll a page at a time, one painted frame each\n");
    std::printf("  %-58s %7s / %7s / %7s\n", "", "min", "median", "max");
    std::printf(" bin of %lld entries (%lld rows shown a round), about %d rows a frame, %d rounds top to end\n",
        static_cast<long long>(binNames.size()), static_cast<long long>(binShown), binRows, rounds);
    bench::printSpread("the bin page (TrashRowDelegate)", binFrames, "ms");
    bench::printSpread("plain QListView of the same names, rows as tall", plainBin, "ms");
    printRatio("ours against the plain view (medians)", binFrames, plainBin);
    std::printf(" search of %lld results, about %d rows a frame\n", static_cast<long long>(resultNames.size()), searchRows);
    bench::printSpread("the search results (SearchItemWidget)", searchFrames, "ms");
    bench::printSpread("plain QListView of the same names, rows as tall", plainSearch, "ms");
    printRatio("ours against the plain view (medians)", searchFrames, plainSearch);
    std::printf(" the name highlight of the search rows\n");
    // The rows shown come from the first scroll alone, as the second passes over the same rows;
    // the rows painted are the sum of both.
    std::printf("  query \"report\", scrolled twice: %lld rows shown, %lld rows painted, highlight computed %lld times\n",
        static_cast<long long>(first.rowsShown.size()), first.rowsPainted + second.rowsPainted, underFirstQuery);
    std::printf("  query \"IMG\", scrolled once:     %lld rows shown, %lld rows painted, highlight computed %lld times\n",
        static_cast<long long>(other.rowsShown.size()), other.rowsPainted, underSecondQuery);
    // With distinct names, a cache keyed by name alone could not save work between different rows.
    std::printf("  (%lld distinct names among the results)\n", static_cast<long long>(QSet<QString>(resultNames.begin(), resultNames.end()).size()));
    // About 1.00 means one computation per row and query. The "report" figure sets two scrolls
    // against the rows of one, so computing at every paint would give at least 2.00.
    std::printf("  computed per row and query: %.2f (\"report\"), %.2f (\"IMG\")\n",
        first.rowsShown.isEmpty() ? 0.0 : static_cast<double>(underFirstQuery) / static_cast<double>(first.rowsShown.size()),
        other.rowsShown.isEmpty() ? 0.0 : static_cast<double>(underSecondQuery) / static_cast<double>(other.rowsShown.size()));
    if (!complete) {
        std::printf("  the lists did not load to their ends; figures above are partial\n");
        return 1;
    }
    return 0;
}
