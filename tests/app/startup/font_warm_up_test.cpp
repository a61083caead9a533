#include "app/startup/font_warm_up.h"

#include "nas_core/style/text_styles.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(FontWarmUpTest, FinishesOnItsOwnAndTheFontsMeasureAsBefore)
{
    const QFont measuredBefore = NasTextStyles::font(14);
    const int heightBefore = QFontMetrics(measuredBefore).height();

    QFuture<void> warming = FontWarmUp::start();
    warming.waitForFinished();
    EXPECT_TRUE(warming.isFinished());

    EXPECT_EQ(QFontMetrics(measuredBefore).height(), heightBefore);
    // A font this thread first measures after the warm-up, of the families it measured.
    const QFont measuredAfter = NasTextStyles::font(22, 600);
    EXPECT_GT(QFontMetrics(measuredAfter).height(), heightBefore);
    EXPECT_GT(QFontMetrics(QFont()).height(), 0);
}

} // namespace
