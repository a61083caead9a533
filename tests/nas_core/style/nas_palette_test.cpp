/*
 * Checks the fixed light palette, its conversion to Qt palettes and style sheet text, and the
 * named text styles built on it. The tests put a dark colour in the surroundings, either on the
 * application or on a parent widget, and check that the theme neither takes it over nor spreads
 * upwards. The application palette is global state, so the test that changes it does so through a
 * guard object that restores it.
 */
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Sets the desktop's palette for one test and puts the old one back.
class DesktopPalette {
public:
    // Copies the palette before changing it, and changes only the window colour. The destructor
    // restores the copy even if a failed assertion leaves the test early.
    explicit DesktopPalette(const QColor& window)
        : saved_(QApplication::palette())
    {
        QPalette palette = saved_;
        palette.setColor(QPalette::Window, window);
        QApplication::setPalette(palette);
    }
    // A copy would put the saved palette back a second time, possibly over a newer one.
    DesktopPalette(const DesktopPalette&) = delete;
    DesktopPalette& operator=(const DesktopPalette&) = delete;
    ~DesktopPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};
} // namespace

TEST(NasPaletteTest, StaysLightOnADarkDesktop)
{
    const DesktopPalette desktop(QColor(0x20, 0x20, 0x24));
    const NasPalette& palette = NasPalette::current();
    EXPECT_EQ(palette.window, NasPalette::light().window);
    // The desktop colour has a lightness of about 34, so a value above 200 cannot come from it.
    EXPECT_GT(palette.window.lightness(), 200);
}

TEST(NasPaletteTest, KeepsTheAccentBlueAndReadableText)
{
    const NasPalette palette = NasPalette::light();
    // QColor built from a QRgb ignores the alpha byte and is opaque, so this compares the three
    // colour channels.
    EXPECT_EQ(palette.accent, QColor(0xFF4887F8));
    // Text stands out from the page.
    EXPECT_GT(std::abs(palette.text.lightness() - palette.window.lightness()), 150);
    EXPECT_EQ(palette.toQPalette().color(QPalette::Highlight), palette.accent);
}

TEST(NasPaletteTest, StyleSheetsReadOpaqueAndTranslucentColours)
{
    EXPECT_EQ(cssColor(QColor(0xFF4887F8)), QStringLiteral("#4887f8"));
    // The alpha is written on the 0 to 255 scale, so 40 stays 40 and does not become a fraction.
    // An opaque colour takes the short hex form without alpha.
    EXPECT_EQ(cssColor(QColor(0, 0, 0, 40)), QStringLiteral("rgba(0, 0, 0, 40)"));
}

TEST(NasPaletteTest, TheThemeGoesOnTheRootWidgetOnly)
{
    QWidget host;
    QPalette other = host.palette();
    other.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    // Gives the parent a dark palette of its own, so the test can tell whether the theme overrides
    // what root would inherit and whether it leaks up to the parent.
    host.setPalette(other);
    auto* root = new QWidget(&host);
    auto* label = new QLabel(root);
    applyNasTheme(root);
    // The label was not themed itself. It gets colour and font by inheritance from root, although
    // it was created before the theme was applied.
    EXPECT_EQ(label->palette().color(QPalette::Window), NasPalette::current().window);
    EXPECT_NE(host.palette().color(QPalette::Window), NasPalette::current().window);
    EXPECT_EQ(label->font().families(), (QStringList {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")}));
    EXPECT_EQ(label->font().pixelSize(), 14);
}

TEST(TextStylesTest, NamedStylesCarryTheirColourAndDefaults)
{
    const TextStyle accent = NasTextStyles::get4887f8Style();
    EXPECT_EQ(accent.color, QColor(0xFF4887F8));
    // Called without arguments, a style falls back to 14 pixels and normal weight.
    EXPECT_EQ(accent.font.pixelSize(), 14);
    EXPECT_EQ(accent.font.weight(), QFont::Normal);
    // The arguments are pixel size and weight, and 700 is the value of QFont::Bold.
    const TextStyle bold = NasTextStyles::getWhiteStyle(20, 700);
    EXPECT_EQ(bold.color, QColor(Qt::white));
    EXPECT_EQ(bold.font.pixelSize(), 20);
    EXPECT_EQ(bold.font.weight(), QFont::Bold);
    EXPECT_EQ(Colours::color_EDF4FC(), QColor(0xFFEDF4FC));

    QToolButton button;
    applyButtonIconStyle(&button);
    EXPECT_EQ(button.minimumSize(), QSize(48, 48));
}
