/*
 * Builds a whole TrashPage in a window and checks how presses on rows and the select-all box
 * change the selection, and how the selection shows and hides the buttons. The page loads the bin
 * by itself, so the test waits for isLoaded before it touches a row.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/file_lists/fill_button.h"
#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/trash/trash_page.h"
#include "nas_core/state/controller_registry.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

TEST_F(ListTest, TheBinPagesButtonsFollowTheSelectionAndASecondaryClickSelectsTheRowAlone)
{
    seedBin(4);
    ControllerRegistry registry;
    RouteContext context;
    context.controllers = &registry;
    TrashPage::Services services;
    services.model.prompts = prompts();
    services.model.restore = [](QList<qint64>) -> QCoro::Task<> { co_return; };
    // Declared after the registry, so the window and the page it owns are destroyed before the
    // registry that context points to.
    QWidget window;
    window.resize(1300, 800);
    auto* page = new TrashPage(context, &window, std::move(services));
    page->resize(1300, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->model().list().isLoaded.value(); }, 10'000));
    ASSERT_EQ(page->model().list().getCount(), 4);
    EXPECT_TRUE(page->restoreButton()->isHidden());
    EXPECT_TRUE(page->removeButton()->isHidden());
    EXPECT_FALSE(page->emptyButton()->isHidden());
    for (int row = 0; row < 3; ++row) {
        page->pressRow(row, QPoint(20, 20), Qt::LeftButton, {});
    }
    EXPECT_FALSE(page->restoreButton()->isHidden());
    EXPECT_EQ(page->selectAllBox()->checkState(), Qt::PartiallyChecked);
    // Row 3 is not selected yet: the press drops the other three rows and selects it alone.
    page->pressRow(3, QPoint(20, 20), Qt::RightButton, window.mapToGlobal(QPoint(300, 300)));
    EXPECT_EQ(page->model().selectedIds.value(), QSet<qint64> {page->model().list().data().at(3).recycle_id()});
    // One row of four leaves the box partly checked, and a click then clears the selection instead
    // of selecting all.
    page->selectAllBox()->click();
    EXPECT_TRUE(page->model().selectedIds.value().isEmpty());
    EXPECT_TRUE(page->removeButton()->isHidden());
}

} // namespace
