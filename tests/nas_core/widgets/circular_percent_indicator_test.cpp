/*
 * Checks a ring-shaped percentage display by its results, its error texts and its painted pixels.
 * Creation and later changes both go through a range check that returns a result object, so a bad
 * value is an error to read and not an exception. The drawing tests show the widget, let its
 * events run, grab its picture and compare the colours at points on the ring with the expected
 * arc.
 */
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/widgets/circular_percent_indicator.h"
#include "nas_sdk/util/result.h"

#include <QImage>
#include <QLabel>

namespace {

struct RefusalCase {
    const char* name;
    double percent;
    // The whole message, so the way the number is written is checked too: 2.0 must keep its ".0".
    const char* text;
};

class PercentRefusal : public KitFixture, public ::testing::WithParamInterface<RefusalCase> { };

struct ArcCase {
    const char* name;
    double percent;
    // Whether the arc covers the sample point just past each quarter, clockwise from the top.
    bool top, right, bottom, left;
};

class PercentArc : public KitFixture, public ::testing::WithParamInterface<ArcCase> { };

const QColor ringColour(0xFFB8C7CB);
const QColor arcColour(0xFF4887F8);

// Builds an indicator with a centre and a footer label. A failed expectation does not stop the
// helper, so it returns null on an error and callers assert on that before using the result.
std::unique_ptr<CircularPercentIndicator> indicator(double percent)
{
    CircularPercentIndicator::Options options;
    options.percent = percent;
    options.center = new QLabel(QStringLiteral("25%"));
    options.footer = new QLabel(QStringLiteral("CPU"));
    auto made = CircularPercentIndicator::create(std::move(options));
    EXPECT_TRUE(made.ok());
    return made.ok() ? std::move(made).value() : nullptr;
}

// Allows for blended edges with a difference below 40 in each channel. The ring's and the arc's
// reds are 184 and 72, 112 apart, so no pixel can be near both.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST_P(PercentRefusal, RefusesAPercentageOutsideTheUnitRange)
{
    CircularPercentIndicator::Options options;
    options.percent = GetParam().percent;
    const auto made = CircularPercentIndicator::create(std::move(options));
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Values, PercentRefusal,
    ::testing::Values(RefusalCase {"above_one", 1.5, "Percent value must be a double between 0.0 and 1.0, but it's 1.5"},
        RefusalCase {"whole_two", 2.0, "Percent value must be a double between 0.0 and 1.0, but it's 2.0"},
        RefusalCase {"below_zero", -0.25, "Percent value must be a double between 0.0 and 1.0, but it's -0.25"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST_P(PercentArc, DrawsTheArcFromTheTopClockwise)
{
    auto shown = indicator(GetParam().percent);
    ASSERT_NE(shown, nullptr);
    shown->show();
    drainEvents();
    EXPECT_DOUBLE_EQ(shown->shownPercent(), GetParam().percent);
    // Grabs only the upper 80 by 80 square that holds the ring, which leaves the footer out.
    const QImage image = shown->grab(QRect(0, 0, 80, 80)).toImage();
    // The image is measured in device pixels, the sample points in logical ones. At a ratio of 2
    // the point (45, 3) is read at (90, 6).
    const qreal ratio = image.devicePixelRatio();
    // Points on the ring's centre line, each a little past its quarter so the round end of an
    // arc that stops at a quarter does not reach it.
    const auto at = [&](int x, int y) { return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio)); };
    const auto arcAt = [&](int x, int y) { return near(at(x, y), arcColour); };
    // Lower right on the ring, at 135 degrees. Either colour will do, as this only shows that a
    // ring is drawn there.
    EXPECT_TRUE(near(at(40 + 26, 40 + 26), ringColour) || arcAt(40 + 26, 40 + 26));
    EXPECT_EQ(arcAt(45, 3), GetParam().top);
    // This point lies about 98 degrees from the top. A share of 0.25 ends at 90 degrees and misses
    // it, while 0.30 ends at 108 and covers it.
    EXPECT_EQ(arcAt(77, 45), GetParam().right);
    EXPECT_EQ(arcAt(35, 77), GetParam().bottom);
    EXPECT_EQ(arcAt(3, 35), GetParam().left);
}

// Besides none and all, the shares sit on either side of the right-hand point, which pins down
// both the starting place and the direction.
INSTANTIATE_TEST_SUITE_P(Shares, PercentArc,
    ::testing::Values(ArcCase {"zero_shows_only_the_ring", 0.0, false, false, false, false},
        ArcCase {"quarter_runs_to_the_right", 0.25, true, false, false, false},
        ArcCase {"three_tenths_passes_the_right", 0.30, true, true, false, false},
        ArcCase {"full_circle", 1.0, true, true, true, true}),
    [](const ::testing::TestParamInfo<ArcCase>& param) { return std::string(param.param.name); });

TEST_F(KitFixture, PercentIndicatorTakesNewValuesAndRefusesBadOnes)
{
    auto shown = indicator(0.2);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->setPercent(0.8).ok());
    EXPECT_DOUBLE_EQ(shown->shownPercent(), 0.8);
    const auto refused = shown->setPercent(1.01);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), QStringLiteral("Percent value must be a double between 0.0 and 1.0, but it's 1.01"));
    // The refused 1.01 changes nothing: the last good value stays in force.
    EXPECT_DOUBLE_EQ(shown->percent(), 0.8);
    // The centre sits in the square, the footer below it.
    shown->show();
    drainEvents();
    // The label's geometry is relative to its parent, so the parent's offset is added to get the
    // place in the indicator. The middle of the 80 pixel square is 40, with 1 allowed for
    // rounding.
    EXPECT_NEAR(shown->center()->geometry().center().y() + shown->center()->parentWidget()->y(), 40, 1);
    EXPECT_GE(shown->footer()->y(), 80);
}
