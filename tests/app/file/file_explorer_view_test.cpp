// The selection gestures of a folder view, on its viewport with real widgets offscreen: a plain
// click, Ctrl toggles, a Shift range from the first selected entry, dragging across entries, a
// release anywhere ending the drag, system folders refused, and the header box's select-all
// cycle in the root folder and in a sub-folder.
#include "tests/app/file/scripted_folder.h"

#include "app/pages/file/file_column_header.h"
#include "app/pages/file/file_entry_model.h"
#include "app/pages/file/file_entry_view.h"
#include "app/pages/file/file_explorer.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "tests/support/event_drain.h"
#include "tests/support/manual_clock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using namespace file_test;

// Builds a real FileExplorer over a scripted listing, sends mouse events to its viewport, its
// header or a neighbouring toolbar, and reads the outcome back from FileState. Each test calls
// open() first, since the window, the explorer and its state do not exist before it. Selection is
// kept by path, and selectedIndexes() turns it into places in the sorted list so that expectations
// stay short. Select-all mode adds two more pieces of state, a flag and a set of excluded names,
// which the header tests follow through a full cycle. The counting function supplied here answers
// 100 less the number of excluded names.
QCoro::Task<std::optional<qint64>> countOf(QString, QStringList exclude)
{
    co_return 100 - exclude.size();
}

class FileExplorerViewTest : public ::testing::Test {
protected:
    void SetUp() override { nas_file_manager::LocaleSettings::setLocaleSync(nas_file_manager::AppLocale::en); }
    void TearDown() override
    {
        // The window owns the explorer and the toolbar, so this destroys them while the clock and
        // the scripted folder still exist. The drain then handles events left in the queue.
        window.reset();
        drainEvents();
    }

    // A folder of `count` files named e00, e01, ..., the ones in `system` system folders.
    void open(const QString& path, int count, const std::set<int>& system = {})
    {
        for (int index = 0; index < count; ++index) {
            // The padding keeps name order equal to number order, as e2 would sort after e10. It
            // holds for up to 100 entries.
            const std::string name = (index < 10 ? "e0" : "e") + std::to_string(index);
            // The root already ends in a slash, so adding another would give //e00.
            const std::string prefix = path == QLatin1String("/") ? "/" : path.toStdString() + "/";
            // System entries are folders, and folders are listed first. Passing {0} therefore
            // keeps each entry's number equal to its row.
            const bool isSystem = system.count(index) > 0;
            folder.entries.append(SdkFileItem(nlohmann::ordered_json {{"absolute_path", prefix + name},
                {"absolute_path_parent", path.toStdString()}, {"file_name", name}, {"is_file", !isSystem},
                {"is_sys_dir", isSystem}, {"file_size", 10}, {"create_time", "2024-01-01 00:00:00"}}));
        }
        window = std::make_unique<QWidget>();
        // The tests click at coordinates, so the window is tall enough to show the rows they use.
        window->resize(900, 1400);
        auto* column = new QVBoxLayout(window.get());
        // Sits beside the explorer, not inside it, to give a release somewhere to land outside the
        // view.
        toolbar = new QWidget(window.get());
        toolbar->setFixedHeight(40);
        column->addWidget(toolbar);
        FileExplorer::Context context;
        context.listing.clock = &clock;
        context.listing.fetch = folder.fetch();
        context.listing.switches = [] { return FileEntryRules::Switches {}; };
        context.listing.toast = [](const QString&, std::chrono::milliseconds) {};
        context.count = countOf;
        explorer = new FileExplorer(path, false, std::move(context), window.get());
        column->addWidget(explorer, 1);
        window->show();
        // The listing arrives asynchronously, so rows can be clicked only after this wait. The
        // ASSERT leaves open() alone, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return explorer->face() == 2; }, 10'000));
        drainEvents();
    }

    FileState& state() const { return explorer->state(); }
    QWidget* viewport() const { return explorer->view()->viewport(); }
    QPoint centreOf(int row) const
    {
        return explorer->view()->visualRect(explorer->model()->index(row, 0)).center() + QPoint(60, 0);
    }
    QString nameAt(int index) const { return state().items.values().at(index).fileName(); }
    QString pathAt(int index) const { return state().items.values().at(index).absolutePath(); }

    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, centreOf(row));
        drainEvents();
    }
    // Sends one raw mouse event, which lets a test hold a drag halfway, check it, and choose a
    // different widget for the release.
    static void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt reports no causing button for a move; the held button is passed in buttons instead.
        // For a release, callers pass no held buttons, because the left one is already up.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(to, &event);
    }
    void press(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(viewport(), QEvent::MouseButtonPress, centreOf(row), Qt::LeftButton, modifiers);
    }
    void moveTo(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(viewport(), QEvent::MouseMove, centreOf(row), Qt::LeftButton, modifiers);
    }

    // The places of the selected entries in the list, in order.
    std::vector<int> selectedIndexes() const
    {
        // Asks the state, not the view's highlighting, so what is tested is the selection that
        // actions would work on.
        std::vector<int> indexes;
        const QList<SdkFileItem>& entries = state().items.values();
        for (int index = 0; index < entries.size(); ++index) {
            if (state().isSelected(entries.at(index).absolutePath())) {
                indexes.push_back(index);
            }
        }
        return indexes;
    }

    ManualClock clock;
    ScriptedFolder folder;
    std::unique_ptr<QWidget> window;
    // Both raw pointers belong to the window through Qt's parent ownership and dangle once
    // TearDown resets it.
    QWidget* toolbar = nullptr;
    FileExplorer* explorer = nullptr;
};

TEST_F(FileExplorerViewTest, ClicksWithCtrlAndShiftSelectFromTheFirstSelected)
{
    // Folders come first: the system folder is entry 0.
    open(QStringLiteral("/photos"), 12, {0});
    click(2);
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {2}));
    click(5, Qt::ControlModifier);
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {2, 5}));
    // The range starts at 2, the first selected entry. If it started at the last clicked one, 5,
    // entries 3 and 4 would be missing.
    click(8, Qt::ShiftModifier);
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {2, 3, 4, 5, 6, 7, 8}));
    click(6, Qt::ControlModifier);
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {2, 3, 4, 5, 7, 8}));
    // The range runs from the first selected (2), not from the last clicked; 0 is refused.
    click(0, Qt::ShiftModifier);
    // The new range covers 0 to 2 and replaces the old selection, so 3 to 8 drop out as well as
    // the refused 0.
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {1, 2}));
    // A system folder clicked alone leaves nothing selected.
    click(0);
    EXPECT_TRUE(selectedIndexes().empty());
    // Shift with nothing selected is a plain click.
    click(9, Qt::ShiftModifier);
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {9}));
}

TEST_F(FileExplorerViewTest, DraggingSelectsFromTheStartToTheHoveredEntry)
{
    open(QStringLiteral("/photos"), 10);
    press(3);
    moveTo(6);
    EXPECT_TRUE(explorer->controller().selection().isDragging());
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {3, 4, 5, 6}));
    // Moving back past the start recomputes the range from 3, so 4 to 6 are dropped and 1 and 2
    // come in.
    moveTo(1);
    send(viewport(), QEvent::MouseButtonRelease, centreOf(1), Qt::NoButton);
    drainEvents();
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {1, 2, 3}));
    EXPECT_FALSE(explorer->controller().selection().isDragging());
}

TEST_F(FileExplorerViewTest, AReleaseOverTheToolbarEndsTheDrag)
{
    open(QStringLiteral("/photos"), 10);
    press(2);
    moveTo(4);
    ASSERT_TRUE(explorer->controller().selection().isDragging());
    // The viewport never receives a release here, yet the drag must end, or the selection would
    // keep following the pointer.
    send(toolbar, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    drainEvents();
    EXPECT_FALSE(explorer->controller().selection().isDragging());
    // The view keeps a drag flag of its own beside the controller's, and both have to be cleared.
    EXPECT_FALSE(explorer->view()->isDragging());
    // Moving over the entries again changes nothing.
    moveTo(8);
    // The last move still reports the left button as held, so only the ended drag keeps entries 5
    // to 8 out.
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {2, 3, 4}));
}

TEST_F(FileExplorerViewTest, NoDragSelectionWhileShiftIsHeld)
{
    open(QStringLiteral("/photos"), 10);
    // Shift is reserved for ranges, so a press and move with it held must not start a drag.
    press(2, Qt::ShiftModifier);
    moveTo(5, Qt::ShiftModifier);
    EXPECT_FALSE(explorer->controller().selection().isDragging());
    // Finishes the gesture so that no pressed state is left at teardown.
    send(viewport(), QEvent::MouseButtonRelease, centreOf(5), Qt::NoButton, Qt::ShiftModifier);
    drainEvents();
}

struct SelectAllCase {
    std::string name;
    QString path;
    // Whether the header box switches on select-all mode, or only selects the entries that are
    // loaded.
    bool allSelectMode;
};

class FileExplorerSelectAll : public FileExplorerViewTest, public ::testing::WithParamInterface<SelectAllCase> {};

TEST_P(FileExplorerSelectAll, TheHeaderBoxCyclesAllSomeNone)
{
    open(GetParam().path, 8, {0});
    // Attached before the click, since a spy records only signals emitted after it is made.
    QSignalSpy counted(&explorer->controller(), &FileExplorerController::selectAllCounted);
    FileColumnHeader* header = explorer->columnHeader();
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->checkRect().center());
    drainEvents();
    // Every entry but the system folder.
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(state().isAllSelect, GetParam().allSelectMode);
    EXPECT_EQ(counted.count(), 1);
    // Seven of the eight entries are selected, so the box shows some, not all. The later header
    // click depends on this, as it clears a partial selection.
    EXPECT_EQ(header->checkState(), FileSelection::HeaderState::some);

    // Unticking one entry's box records its name only in select-all mode.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, explorer->view()->checkRectOf(3).center());
    drainEvents();
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {1, 2, 4, 5, 6, 7}));
    // In /photos the name e03 is recorded as an exception to "everything"; in the root the entry
    // is simply no longer selected.
    EXPECT_EQ(state().excludeFileName.value().contains(nameAt(3)), GetParam().allSelectMode);

    // Some selected: the next click clears everything and ends the mode.
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->checkRect().center());
    drainEvents();
    EXPECT_TRUE(selectedIndexes().empty());
    EXPECT_FALSE(state().isAllSelect);
    EXPECT_TRUE(state().excludeFileName.value().isEmpty());
    EXPECT_EQ(header->checkState(), FileSelection::HeaderState::none);
}

INSTANTIATE_TEST_SUITE_P(Folders, FileExplorerSelectAll,
    ::testing::Values(SelectAllCase {"RootSelectsTheLoadedEntries", QStringLiteral("/"), false},
        SelectAllCase {"SubFolderEntersSelectAllMode", QStringLiteral("/photos"), true}),
    [](const ::testing::TestParamInfo<SelectAllCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(FileExplorerViewTest, APlainClickEndsSelectAllMode)
{
    open(QStringLiteral("/photos"), 6);
    FileColumnHeader* header = explorer->columnHeader();
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->checkRect().center());
    drainEvents();
    // Makes sure the mode was really on; otherwise the last check would pass without the click
    // having ended anything.
    ASSERT_TRUE(state().isAllSelect);
    click(2);
    EXPECT_EQ(selectedIndexes(), (std::vector<int> {2}));
    EXPECT_FALSE(state().isAllSelect);
}

} // namespace
