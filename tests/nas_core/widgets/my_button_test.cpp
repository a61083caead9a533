// The kit's button on the keyboard: the keys that press it, and the focus ring it shows in the
// accent colour for a focus the keyboard moved, not for a click.
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"

#include <QImage>

namespace {

// Without an action the button is disabled, so even a key that normally presses it must count 0.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool withAction;
    int presses;
};

class MyButtonKeys : public KitFixture, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(MyButtonKeys, PressTheFocusedButton)
{
    int presses = 0;
    MyButton::Options options;
    options.text = QStringLiteral("Login");
    if (GetParam().withAction) {
        options.onPressed = [&presses] { ++presses; };
    }
    auto* button = new MyButton(std::move(options), window_.get());
    button->show();
    button->setFocus(Qt::TabFocusReason);
    // The event goes straight to the button, so the test needs no active window.
    QTest::keyClick(button, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(presses, GetParam().presses);
}

// Return and the keypad's Enter are different Qt keys, so both need a row.
INSTANTIATE_TEST_SUITE_P(Keys, MyButtonKeys,
    ::testing::Values(KeyCase {"Return", Qt::Key_Return, Qt::NoModifier, true, 1},
        KeyCase {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, true, 1},
        KeyCase {"Space", Qt::Key_Space, Qt::NoModifier, true, 1},
        KeyCase {"OtherKey", Qt::Key_A, Qt::NoModifier, true, 0},
        KeyCase {"DisabledIgnoresReturn", Qt::Key_Return, Qt::NoModifier, false, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

// How many pixels of the button's drawing are the accent colour.
int accentPixels(MyButton& button)
{
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb accent = NasPalette::current().accent.rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops alpha and compares colour alone. The match is exact, so edge pixels
            // blended with the background are not counted.
            count += (image.pixel(x, y) & 0xFFFFFF) == (accent & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

struct RingCase {
    const char* name;
    Qt::FocusReason reason;
    bool ring;
};

class MyButtonFocusRing : public KitFixture, public ::testing::WithParamInterface<RingCase> { };

TEST_P(MyButtonFocusRing, ShowsForAKeyboardFocusOnAFilledButton)
{
    MyButton::Options options;
    options.text = QStringLiteral("Next");
    // Text and fill use other palette colours than the accent, so any accent pixel found later
    // belongs to the ring. The zero count before focus confirms this.
    options.textColor = NasPalette::current().onAccent;
    options.backgroundColor = NasPalette::current().brand;
    options.onPressed = [] {};
    // The options are copied, not moved, because the second button needs them as well.
    auto* other = new MyButton(options, window_.get());
    auto* button = new MyButton(options, window_.get());
    other->move(0, 100);
    button->resize(200, 50);
    button->show();
    other->show();
    window_->activateWindow();
    // Focus is given to a widget only once its window is active, so hasFocus() below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(accentPixels(*button), 0) << "no accent without the focus";

    button->setFocus(GetParam().reason);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_EQ(button->showsFocusRing(), GetParam().ring);
    // A square two-pixel band around 200 x 50 covers 10000 - 196 * 46 = 984 pixels. The bound of
    // 500 leaves room for the rounded corners and blended edges.
    const int ringPixels = accentPixels(*button);
    if (GetParam().ring) {
        // Two pixels all round, less the rounded corners.
        EXPECT_GT(ringPixels, 2 * (200 + 50));
    } else {
        EXPECT_EQ(ringPixels, 0);
    }

    // Moving the focus by Tab takes it from the button under test, whatever reason it was given
    // before.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(button->showsFocusRing());
    EXPECT_EQ(accentPixels(*button), 0) << "the ring goes with the focus";
}

// A focus set by the program counts like one from the keyboard; of these four reasons just the
// mouse leaves the ring out.
INSTANTIATE_TEST_SUITE_P(Reasons, MyButtonFocusRing,
    ::testing::Values(RingCase {"Tab", Qt::TabFocusReason, true}, RingCase {"Backtab", Qt::BacktabFocusReason, true},
        RingCase {"Program", Qt::OtherFocusReason, true}, RingCase {"Click", Qt::MouseFocusReason, false}),
    [](const ::testing::TestParamInfo<RingCase>& row) { return std::string(row.param.name); });

} // namespace
