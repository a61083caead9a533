/*
 * Checks that a page added to a hidden stack is not measured until it is first drawn, while a
 * stack on screen lays its page out at once. The guard switches the page's layout off for its own
 * lifetime, so the tests add the page inside a block and look at the layout before and after the
 * block ends. A counter in the child's size hint shows whether any measuring took place.
 */
#include "nas_core/widgets/layout_deferral.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Counts the times a layout asks it for its size.
class Measured : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        ++asked;
        return {40, 20};
    }
    // Mutable because sizeHint() is const, yet has to count its calls.
    mutable int asked = 0;
};

// A hidden window with a stack, and a page of one measured child for it.
struct Stage {
    Stage()
    {
        window.resize(300, 200);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(stack);
        auto* rows = new QVBoxLayout(page);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(child);
    }
    QWidget window;
    QStackedWidget* stack = new QStackedWidget(&window);
    // Has no parent until a test adds it to the stack, which then owns it. It is declared before
    // child, whose initialiser uses it.
    QWidget* page = new QWidget;
    Measured* child = new Measured(page);
};

} // namespace

TEST(LayoutDeferralTest, APageShownInAHiddenStackIsLaidOutWhenFirstDrawnAtItsRealSize)
{
    Stage stage;
    {
        const LayoutDeferral deferral(stage.stack, stage.page);
        stage.stack->addWidget(stage.page); // the stack shows its first page at once
        EXPECT_FALSE(stage.page->layout()->isEnabled());
    }
    EXPECT_TRUE(stage.page->layout()->isEnabled());
    EXPECT_EQ(stage.child->asked, 0) << "nothing measured ahead of the first draw";

    // Drawing a hidden window into a pixmap forces the pending layouts to run without showing it.
    Q_UNUSED(stage.window.grab());
    EXPECT_GT(stage.child->asked, 0);
    // With zero margins at both levels, the child gets the window's full 300 x 200.
    EXPECT_EQ(stage.child->geometry(), QRect(0, 0, 300, 200));
}

TEST(LayoutDeferralTest, AStackOnScreenLaysItsPageOutAsItShows)
{
    Stage stage;
    stage.window.show();
    {
        const LayoutDeferral deferral(stage.stack, stage.page);
        EXPECT_TRUE(stage.page->layout()->isEnabled()) << "nothing held";
        stage.stack->addWidget(stage.page);
    }
    EXPECT_GT(stage.child->asked, 0);
    EXPECT_EQ(stage.child->geometry(), QRect(0, 0, 300, 200));
}

TEST(LayoutDeferralTest, APageWithoutALayoutOrALayoutOffIsLeftAsItIs)
{
    QStackedWidget stack;
    QWidget bare;
    {
        const LayoutDeferral deferral(&stack, &bare);
    }
    EXPECT_EQ(bare.layout(), nullptr);

    QWidget page;
    auto* rows = new QVBoxLayout(&page);
    rows->setEnabled(false);
    {
        const LayoutDeferral deferral(&stack, &page);
    }
    EXPECT_FALSE(rows->isEnabled()) << "a layout switched off by its owner stays off";
}
