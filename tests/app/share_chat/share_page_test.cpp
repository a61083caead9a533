/*
 * Drives the shares page and its add dialog as real widgets against the fake device. Page and
 * dialog each work on a listing object that tells where the user is, which rows are shown and
 * which one is marked, and the tests read that object to see what a tap or a close did. Loading is
 * asynchronous, so each test waits for rows before it acts on them.
 */
#include "tests/app/file_lists/file_lists_test_support.h"

#include "app/pages/share/dialog_add_share_widget.h"
#include "app/pages/share/share.h"
#include "nas_core/state/controller_registry.h"
#include "tests/support/fake_device/share_endpoints.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace file_lists_test;

TEST_F(ListTest, TheSharesPageOpensAShareAndComesBackByTheFirstCrumb)
{
    ShareEndpoints shares(device);
    ControllerRegistry registry;
    RouteContext context;
    context.controllers = &registry;
    Share::Services services;
    services.items.prompts = prompts();
    // Declared after the registry and the context, so it is destroyed before them and takes the
    // page, its child, along while both still exist.
    QWidget window;
    window.resize(1100, 700);
    auto* page = new Share(context, &window, std::move(services));
    QWidget* actions = page->takeHeaderActions();
    ASSERT_NE(actions, nullptr);
    actions->setParent(&window);
    page->resize(1100, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->items().isLoaded.value(); }, 10'000));
    ASSERT_EQ(page->items().getCount(), 2);
    EXPECT_TRUE(page->isRootView());
    page->tapCell(0); // "Family trip" of the second user
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->folders().fileList.size() == 2; }, 10'000));
    EXPECT_FALSE(page->isRootView());
    // isHidden tells whether the button itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(page->addButton()->isHidden()) << "no adding inside a share";
    // Crumb -1 stands for the list of shares, while crumb 0 would be the opened share itself.
    page->openCrumb(-1);
    EXPECT_TRUE(page->isRootView());
    EXPECT_FALSE(page->addButton()->isHidden());
    EXPECT_EQ(page->folders().currentPath.value(), QStringLiteral("/"));
}

TEST_F(ListTest, TheAddDialogPutsTheListingBackWhenItCloses)
{
    put(QStringLiteral("/Alpha/a.txt"));
    ShareSdk sdk;
    {
        DialogAddShareWidget dialog(sdk, {});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.rows()->count() == 1; }, 10'000));
        dialog.flow().toggleMark(0);
        EXPECT_EQ(sdk.selectedIndex.value(), 0);
    }
    EXPECT_EQ(sdk.selectedIndex.value(), -1);
    EXPECT_EQ(sdk.currentPath.value(), QStringLiteral("/"));
    EXPECT_TRUE(sdk.fileList.isEmpty());
}

} // namespace
