// The circular spinner of the loading box, the overlay's plain spinner and the office app dialog:
// an accent arc turning round its track on the clock, never a busy bar.
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/dialog/dialog_util.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/circular_spinner.h"

#include <QImage>
#include <QProgressBar>

#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

namespace {

// Smoothed edges mix the arc with its track, so a difference below 40 in each channel still counts
// as the same colour.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// The colour on the ring's centre line at `degrees` clockwise from the top, in `image` of
// `box`, for the spinner at `ring` inside it.
QColor ringColourAt(const QImage& image, const QRect& ring, qreal degrees)
{
    // Keeps the sample 2 pixels inside the edge: for a ring 40 wide the radius is (40 - 4) / 2 =
    // 18.
    const qreal radius = (ring.width() - 4) / 2.0;
    const qreal angle = degrees * std::numbers::pi / 180;
    // Taken as QRectF because QRect::center rounds down on even sizes and would give 19 instead of
    // 20 for a ring 40 wide at 0.
    const QPointF centre = QRectF(ring).center();
    // Sine goes with x and cosine with y, which makes 0 the top. Since y grows downwards the
    // cosine is subtracted, so 90 is the right and 180 the bottom.
    const QPointF point(centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle));
    const qreal ratio = image.devicePixelRatio();
    // The point is in logical coordinates and the image in device pixels, hence the scaling.
    return image.pixelColor(static_cast<int>(point.x() * ratio), static_cast<int>(point.y() * ratio));
}

class Spinners : public KitFixture {
protected:
    // Finds the box through the overlay host by its tag, so it works only while the loading dialog
    // is open.
    QWidget* loadingBox() const { return host_->content(DialogUtil::customLoadingTag); }
};

} // namespace

TEST_F(Spinners, TheLoadingBoxIsABlackBoxWithARingAboveAWhiteMessage)
{
    DialogUtil::showCustomLoadingDialog(QStringLiteral("Creating the folder"));
    QWidget* box = loadingBox();
    ASSERT_NE(box, nullptr);
    // Lets the pending layout run before sizes and positions are read.
    drainEvents();
    EXPECT_EQ(box->size(), QSize(200, 130));
    // Rules out a stock progress bar, so the ring found next is the box's only busy sign of these
    // two kinds.
    EXPECT_EQ(box->findChild<QProgressBar*>(), nullptr);
    auto* spinner = box->findChild<CircularSpinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->size(), QSize(40, 40));
    EXPECT_EQ(spinner->trackColor(), NasPalette::current().onToast);
    EXPECT_EQ(spinner->arcColor(), NasPalette::current().accent);
    const auto* message = box->findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    // Compares the two geometries directly, which places the ring fully above the text without
    // fixing the gap.
    EXPECT_LT(spinner->geometry().bottom(), message->geometry().top());
    EXPECT_EQ(message->palette().color(QPalette::WindowText), NasPalette::current().onToast);

    // Drawn: black box, the arc at the top (it starts there), the white track elsewhere.
    const QImage image = box->grab().toImage();
    // A point near the left edge, half way down the 130 pixel box, clear of the centred ring.
    EXPECT_TRUE(near(image.pixelColor(6, 65), NasPalette::current().toast));
    // Sampled at 8 degrees and not at 0, so the point lies within the short first arc and not on
    // its starting edge.
    EXPECT_TRUE(near(ringColourAt(image, spinner->geometry(), 8), NasPalette::current().accent));
    EXPECT_TRUE(near(ringColourAt(image, spinner->geometry(), 180), NasPalette::current().onToast));
    EXPECT_TRUE(near(ringColourAt(image, spinner->geometry(), 90), NasPalette::current().onToast));
}

TEST_F(Spinners, TheArcTurnsAndGrowsOnTheClock)
{
    DialogUtil::showCustomLoadingDialog(QStringLiteral("Starting"));
    auto* spinner = loadingBox()->findChild<CircularSpinner*>();
    ASSERT_NE(spinner, nullptr);
    drainEvents();
    EXPECT_TRUE(spinner->isTurning());
    // Draining events has not moved the arc. It turns by the fixture's clock, so the angles below
    // can be compared exactly.
    EXPECT_DOUBLE_EQ(spinner->startAngle(), 0);
    // The span at the start of a turn, kept as the measure for the growth.
    const qreal shortest = spinner->spanAngle();

    advance(400ms);
    EXPECT_DOUBLE_EQ(spinner->startAngle(), 90);
    // The arc now starts at 90 and spans more than 100 degrees, so it reaches past 190. That is
    // why the samples at 100 and 180 must both show the accent colour.
    EXPECT_GT(spinner->spanAngle(), shortest + 100);
    const QImage image = loadingBox()->grab().toImage();
    // From the right round past the bottom to the left; the top is bare track now.
    EXPECT_TRUE(near(ringColourAt(image, spinner->geometry(), 100), NasPalette::current().accent));
    EXPECT_TRUE(near(ringColourAt(image, spinner->geometry(), 180), NasPalette::current().accent));
    // The track at the top is bare, so the arc has moved on from its start and not merely grown
    // longer.
    EXPECT_TRUE(near(ringColourAt(image, spinner->geometry(), 0), NasPalette::current().onToast));

    // Together with the 400 ms above this makes exactly one turn, after which the start angle is
    // back at 0 and not at 360.
    advance(std::chrono::milliseconds(CircularSpinner::turnMs - 400));
    EXPECT_DOUBLE_EQ(spinner->startAngle(), 0);
}

TEST_F(Spinners, AHiddenSpinnerStandsStill)
{
    DialogUtil::showCustomLoadingDialog(QStringLiteral("Starting"));
    auto* spinner = loadingBox()->findChild<CircularSpinner*>();
    ASSERT_NE(spinner, nullptr);
    // Hides only the spinner and not the box, so the stop comes from the spinner's own visibility.
    spinner->hide();
    EXPECT_FALSE(spinner->isTurning());
    spinner->show();
    // Showing it again is enough to restart the turning, with no separate start call.
    EXPECT_TRUE(spinner->isTurning());
    DialogUtil::dismissCustomLoadingDialog();
    EXPECT_FALSE(host_->isOpen(DialogUtil::customLoadingTag));
}

TEST_F(Spinners, ThePlainSpinnerIsTheRingInTheMiddleOfTheOverlay)
{
    host_->showSpinner();
    ASSERT_NE(host_->spinner(), nullptr);
    drainEvents();
    // Searches the whole overlay, not just the spinner, for a stock progress bar.
    EXPECT_EQ(host_->findChild<QProgressBar*>(), nullptr);
    auto* ring = host_->spinner()->findChild<CircularSpinner*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size(), QSize(40, 40));
    // Mapped into the window, because the ring's own geometry counts from its parent. Integer
    // centres round down, so a difference of 1 is accepted below.
    const QPoint centre = ring->mapTo(window_.get(), ring->rect().center());
    EXPECT_LE(qAbs(centre.x() - window_->width() / 2), 1);
    EXPECT_LE(qAbs(centre.y() - window_->height() / 2), 1);
    EXPECT_TRUE(ring->isTurning());
    // The plain spinner is the topmost thing on the host here, so closing the top takes it away.
    host_->closeTop();
    EXPECT_FALSE(host_->isSpinnerShowing());
}
