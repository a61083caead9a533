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
    explicit DesktopPalette(const QColor& window)
        : saved_(QApplication::palette())
    {
        QPalette palette = saved_;
        palette.setColor(QPalette::Window, window);
        QApplication::setPalette(palette);
    }
    DesktopPalette(const DesktopPalette&) = delete;
    DesktopPalette& operator=(const DesktopPalette&) = delete;
    ~DesktopPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};
} // namespace

TEST(NasPaletteTest, FollowsADarkDesktop)
{
    {
        const DesktopPalette desktop(QColor(0x20, 0x20, 0x24));
        EXPECT_TRUE(NasPalette::fromDesktop().dark);
    }
    {
        const DesktopPalette desktop(QColor(0xF0, 0xF0, 0xF0));
        EXPECT_FALSE(NasPalette::fromDesktop().dark);
    }
}

TEST(NasPaletteTest, BothModesKeepTheAccentBlueAndReadableText)
{
    for (const NasPalette& palette : {NasPalette::light(), NasPalette::darkPalette()}) {
        EXPECT_EQ(palette.accent, QColor(0xFF4887F8));
        // Text stands out from the page in both modes.
        EXPECT_GT(std::abs(palette.text.lightness() - palette.window.lightness()), 150);
        EXPECT_EQ(palette.toQPalette().color(QPalette::Highlight), palette.accent);
    }
}

TEST(NasPaletteTest, TheThemeGoesOnTheRootWidgetOnly)
{
    QWidget host;
    auto* root = new QWidget(&host);
    auto* label = new QLabel(root);
    applyNasTheme(root, NasPalette::darkPalette());
    EXPECT_EQ(label->palette().color(QPalette::Window), NasPalette::darkPalette().window);
    EXPECT_NE(host.palette().color(QPalette::Window), NasPalette::darkPalette().window);
    EXPECT_EQ(label->font().families(), (QStringList {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")}));
    EXPECT_EQ(label->font().pixelSize(), 14);
}

TEST(TextStylesTest, NamedStylesCarryTheirColourAndDefaults)
{
    const TextStyle accent = NasTextStyles::get4887f8Style();
    EXPECT_EQ(accent.color, QColor(0xFF4887F8));
    EXPECT_EQ(accent.font.pixelSize(), 14);
    EXPECT_EQ(accent.font.weight(), QFont::Normal);
    const TextStyle bold = NasTextStyles::getWhiteStyle(20, 700);
    EXPECT_EQ(bold.color, QColor(Qt::white));
    EXPECT_EQ(bold.font.pixelSize(), 20);
    EXPECT_EQ(bold.font.weight(), QFont::Bold);
    EXPECT_EQ(Colours::color_EDF4FC(), QColor(0xFFEDF4FC));

    QToolButton button;
    applyButtonIconStyle(&button);
    EXPECT_EQ(button.minimumSize(), QSize(48, 48));
}
