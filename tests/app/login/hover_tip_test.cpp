/*
 * Sends a hover tip made-up enter and leave events and checks where its card lands in a 600 by 400
 * window. The card goes below the icon where there is room and above it otherwise, and stays 8
 * pixels clear of the edges.
 */
#include "app/pages/login/hover_tip.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TipCase {
    const char* name;
    QPoint anchorAt;
    bool below;
};

class HoverTipTest : public ::testing::TestWithParam<TipCase> {};

TEST_P(HoverTipTest, ShowsUnderItsIconInsideTheWindowAndGoesWithThePointer)
{
    auto window = std::make_unique<QWidget>();
    window->resize(600, 400);
    auto* icon = new QWidget(window.get());
    icon->setGeometry(QRect(GetParam().anchorAt, QSize(16, 16)));
    auto* tip = new HoverTip(icon, QStringLiteral("Open the mobile app and scan the code to sign in"));
    window->show();

    QEnterEvent enter(QPointF(8, 8), QPointF(8, 8), QPointF(8, 8));
    // sendEvent delivers before it returns, so the tip's state can be checked on the next line
    // without a real pointer.
    QApplication::sendEvent(icon, &enter);
    ASSERT_TRUE(tip->isShown());
    auto* card = window->findChild<QLabel*>(QStringLiteral("hoverTip"));
    ASSERT_NE(card, nullptr);
    if (GetParam().below) {
        EXPECT_GT(card->y(), icon->geometry().bottom()) << "below the icon";
    } else {
        EXPECT_LT(card->geometry().bottom(), icon->y()) << "above the icon";
    }
    EXPECT_TRUE(window->rect().adjusted(8, 8, -8, -8).contains(card->geometry())) << "clear of the window's edges";
    EXPECT_EQ(icon->accessibleDescription(), card->text());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(icon, &leave);
    EXPECT_FALSE(tip->isShown());
}

// The icon is 16 pixels wide and high. At x 580 it ends 4 pixels from the right edge, so the card
// must shift left; at y 380 only 4 pixels remain below, so it must go above.
INSTANTIATE_TEST_SUITE_P(Places, HoverTipTest,
    ::testing::Values(TipCase {"Middle", QPoint(292, 100), true}, TipCase {"AtTheRightEdge", QPoint(580, 100), true},
        TipCase {"AtTheBottomEdge", QPoint(292, 380), false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
