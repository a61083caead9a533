/*
 * Holds the program's one set of colours and turns it into the forms Qt wants. light() fills a
 * palette of named roles, and current() builds it once and hands the same object to every caller.
 * From there colours go two ways: toQPalette() maps the roles to Qt's own for widgets that paint
 * themselves, and cssColor() writes a single colour into style sheet text. applyNasTheme() puts
 * the palette and the default font on a root widget, whose child widgets inherit both unless they
 * set their own.
 */
#include "nas_core/style/nas_palette.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/keyboard_focus_mark.h"

#include <QApplication>

#include <QWidget>

// Every role has to be assigned here: a forgotten one stays a default QColor, which is invalid and
// comes out as black in cssColor().
NasPalette NasPalette::light()
{
    NasPalette p;
    // QColor(0x...) ignores the top byte and makes an opaque colour, so 0xFF4887F8 and a six-digit
    // value such as 0x0B1A33 are both solid. A translucent role must go through
    // QColor::fromRgba(), as in 0x0F4887F8 with alpha 15 of 255, about 6 %.
    p.accent = QColor(0xFF4887F8);
    p.onAccent = QColor(Qt::white);
    p.accentTint = QColor::fromRgba(0x0F4887F8);
    p.accentPale = QColor(0xFFEDF4FC);
    p.accentLine = QColor(0xFFA4C3FB);
    p.brand = QColor(0xFF6476EE);
    p.brandGradientStart = QColor(0xFF8D90FF);
    p.brandGradientEnd = QColor(0xFF6476EE);
    p.brandTint = QColor(0xFFF1F1FF);

    p.window = QColor(0xFFF7F8FA);
    p.surface = QColor(Qt::white);
    p.surfaceMuted = QColor(0xFFF5F7FA);
    p.sidePanel = QColor(0xFFF5F5F6);
    p.chip = QColor(0xFFF0F1F3);
    p.chipActive = QColor(0xFF4A4A4A);
    p.track = QColor(0xFFEBEEF5);
    p.gaugeTrack = QColor(0xFFB8C7CB);

    p.text = QColor(0xFF2B2929);
    p.heading = QColor(0xFF333333);
    p.strongText = QColor(0xFF303133);
    p.mutedText = QColor(0xFF606266);
    p.secondaryText = QColor(0xFF909399);
    p.quietText = QColor(0xFF919090);
    p.placeholder = QColor(0xFFC0C4CC);
    p.faintText = QColor(0xFFA3A3A3);

    p.border = QColor(0xFFDCDFE6);
    p.divider = QColor(0xFFE4E7ED);
    p.hairline = QColor(0xFFEEEEEE);

    p.danger = QColor(0xFFFF4F4F);
    p.dangerTint = QColor::fromRgba(0x1AFF4F4F);
    p.errorText = QColor(0xFFF56C6C);
    p.success = QColor(0xFF43CF7C);
    p.successMark = QColor(0xFF67C23A);
    p.warning = QColor(0xFFE6A23C);
    p.usageNearFull = QColor(0xFFFF6D6D);
    p.usageTrack = QColor(0xFFECECEC);

    p.toast = QColor(Qt::black);
    p.onToast = QColor(Qt::white);
    p.backdrop = QColor(0, 0, 0, 117);
    // The fourth argument is alpha from 0 to 255: 40 is about 16 %, 50 about 20 % and 6 about 2 %.
    p.shadow = QColor(0, 0, 0, 40);
    p.menuShadow = QColor(0, 0, 0, 50);
    p.cardShadow = QColor(0, 0, 0, 6);

    p.icon = QColor(0xFF606266);
    p.playerBackground = QColor(0xFF1C1C1C);
    p.playerPanel = QColor(Qt::black);
    p.playerScrim = QColor::fromRgba(0x61000000);
    p.onPlayer = QColor(Qt::white);
    p.playerTrack = QColor::fromRgba(0x26FFFFFF);
    p.playerAccent = QColor(0xFF0A5CEE);
    p.playerBuffered = QColor(0xFF6D6D6D);
    p.playerVolumeTrack = QColor(0xFF585858);
    p.playerChosen = QColor(0xFFFF3B30);
    p.playerLine = QColor::fromRgba(0x66B6B6B7);
    p.playerCurrentRow = QColor::fromRgba(0x794D4A4A);
    p.posterBackground = QColor(0x0B1A33);
    p.posterPanel = QColor::fromRgba(0x80081736);
    p.posterHover = QColor(0xE77700);
    p.posterTagHover = QColor(0xFFEB3B);
    p.posterHelpPanel = QColor(0x333333);
    p.posterIcon = QColor(0x8B8B8B);
    p.posterDetailShade = QColor::fromRgba(0x99000000);
    p.musicMiniBar = QColor(0xF0D4C6);
    // The array has exactly 20 places: one colour more does not compile, one fewer leaves an
    // invalid colour at the end.
    p.chartSeries = {QColor(0x1E88E5), QColor(0xEF5350), QColor(0x00C853), QColor(0xAA00FF), QColor(0xFDD835),
        QColor(0x3D5AFE), QColor(0xFF6F00), QColor(0x9575CD), QColor(0xF48FB1), QColor(0x00796B), QColor(0xC62828),
        QColor(0x512DA8), QColor(0xD84315), QColor(0x2979FF), QColor(0xAD1457), QColor(0xCE93D8), QColor(0x66BB6A),
        QColor(0x7B1FA2), QColor(0x00B0FF), QColor(0x651FFF)};
    // Derived, so it must come after `accent` is set. lighter(140) multiplies the HSV value by
    // 1.4; 248 would become 347, so it stops at 255 and the excess comes off the saturation, which
    // gives a paler blue.
    p.accentDisabled = p.accent.lighter(140);
    return p;
}

const NasPalette& NasPalette::current()
{
    // Built on the first call and never changed, so references to it stay good until the program's
    // statics are destroyed.
    static const NasPalette palette = light();
    return palette;
}

QString cssColor(const QColor& colour)
{
    // The short form has no place for alpha, so only fully opaque colours may take it.
    if (colour.alpha() == 255) {
        return colour.name(QColor::HexRgb);
    }
    // Qt style sheets accept alpha as 0 to 255, unlike the 0 to 1 of web CSS: accentTint becomes
    // "rgba(72, 135, 248, 15)".
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alpha());
}

QPalette NasPalette::toQPalette() const
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, secondaryText);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, onAccent);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::ToolTipBase, surface);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Mid, divider);
    // setColor() without a group writes the active, inactive and disabled groups alike, so these
    // disabled colours must come last or the lines above would overwrite them.
    p.setColor(QPalette::Disabled, QPalette::Text, secondaryText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, secondaryText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, secondaryText);
    return p;
}

void applyNasTheme(QWidget* root, const NasPalette& palette)
{
    // A null root also skips the installation of the focus mark below.
    if (root == nullptr) {
        return;
    }
    root->setPalette(palette.toQPalette());
    // A plain child widget does not paint its Window colour by itself; without this the parent's
    // background would show through.
    root->setAutoFillBackground(true);
    root->setFont(NasTextStyles::font());
    // The keyboard's focus shows on every control of the program.
    KeyboardFocusMark::install(qobject_cast<QApplication*>(QCoreApplication::instance()));
}
