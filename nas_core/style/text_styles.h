#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QWidget;

// A text style: colour and font. Sizes are logical pixels, so they scale with the screen.
struct TextStyle {
    QColor color;
    QFont font;

    // Sets the font and the text colour of a widget.
    void applyTo(QWidget* widget) const;
};

// The named text styles, one per colour, 14 px and weight 400 unless given. The names carry the
// colour, so they do not change between light and dark; screens that should follow the theme
// use the palette's roles instead.
class NasTextStyles {
public:
    static constexpr int defaultSize = 14;
    static constexpr int defaultWeight = 400;

    // The pinned families at a size and weight (100..900, as in CSS).
    static QFont font(int size = defaultSize, int weight = defaultWeight);
    static TextStyle style(QColor color, int size = defaultSize, int weight = defaultWeight);

    static TextStyle get4887f8Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get2B2929Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle getFF4F4FStyle(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get909399Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get606266Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get303133Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get333333Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get666666Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get999999Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle getC0C4CCStyle(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get8496AEStyle(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get919090Style(int size = defaultSize, int weight = defaultWeight);
    static TextStyle get67C23AStyle(int size = defaultSize, int weight = defaultWeight);
    static TextStyle getE6A23CStyle(int size = defaultSize, int weight = defaultWeight);
    static TextStyle getBlackStyle(int size = defaultSize, int weight = defaultWeight);
    static TextStyle getWhiteStyle(int size = defaultSize, int weight = defaultWeight);
    // The body style: the kit's black text.
    static TextStyle getTextStyle(int size = defaultSize, int weight = defaultWeight);
};

// Three named opaque colours of the kit.
struct Colours {
    static QColor color_8496AE() { return QColor(0xFF8496AE); }
    static QColor color_EDF4FC() { return QColor(0xFFEDF4FC); }
    static QColor color_90AA61() { return QColor(0xFF90AA61); }
};

// The 48 x 48 icon buttons: transparent in every state, at least 48 x 48.
void applyButtonIconStyle(QAbstractButton* button);
