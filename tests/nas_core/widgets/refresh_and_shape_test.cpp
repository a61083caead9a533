/*
 * Drives a refresh button with synthetic events, and renders a triangle shape to an image to
 * sample its pixels. Both tests run on KitFixture, whose window serves as the button's parent. The
 * button test passes through clicks, pointer leave, enter and leave again, then a language change,
 * so each check builds on the state the previous event left.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/widgets/refresh_button_widget.h"
#include "nas_core/widgets/triangle_painter.h"

#include <QEnterEvent>
#include <QImage>
#include <QLabel>

TEST_F(KitFixture, RefreshButtonCallsItsActionOnEveryTapAndTurnsBlueUnderThePointer)
{
    int taps = 0;
    RefreshButtonWidget button([&taps] { ++taps; }, window_.get());
    button.show();
    drainEvents();
    EXPECT_GE(button.width(), 85);
    EXPECT_GE(button.height(), 45);
    EXPECT_EQ(button.label()->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(button.icon()->image(), QStringLiteral("other/icon_refresh"));
    EXPECT_EQ(button.icon()->sizeHint(), QSize(15, 15));

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 2);

    // The button may already count as hovered after the clicks, so a Leave is sent first. The
    // resting colour is then checked from a known state.
    QEvent away(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &away);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(button.options().backgroundColor, QColor(0xFFEDF4FC));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    EXPECT_EQ(button.options().backgroundColor, QColor(0xFF4887F8));
    EXPECT_EQ(button.options().textColor, QColor(Qt::white));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(button.options().textColor, QColor(0xFF4887F8));

    // The language is switched before the event is sent, because the label is expected to hold the
    // new text once LanguageChange has been handled.
    setKitLanguage(KitLanguage::zhCn);
    drainEvents();
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&button, &change);
    EXPECT_EQ(button.label()->text(), QStringLiteral("刷新"));
}

TEST_F(KitFixture, TriangleShapeFillsTheLeftAndSlantsUpToTheTop)
{
    EXPECT_EQ(TrianglePainter::shape(720),
        QPolygonF({QPointF(0, 0), QPointF(0, 720), QPointF(646, 720), QPointF(204, 0)}));
    TrianglePainter shape;
    shape.resize(800, 400);
    const QImage image = shape.grab().toImage();
    // The grabbed image is in device pixels, so logical points are scaled: at a ratio of 2, point
    // (10, 10) is read at pixel (20, 20).
    const qreal r = image.devicePixelRatio();
    const auto at = [&](int x, int y) { return image.pixelColor(static_cast<int>(x * r), static_cast<int>(y * r)); };
    EXPECT_EQ(at(10, 10), TrianglePainter::color());
    EXPECT_EQ(at(600, 395), TrianglePainter::color());
    EXPECT_NE(at(300, 5), TrianglePainter::color());   // right of the slant near the top
    EXPECT_NE(at(700, 395), TrianglePainter::color()); // past the bottom edge
    EXPECT_TRUE(shape.testAttribute(Qt::WA_TransparentForMouseEvents));
}
