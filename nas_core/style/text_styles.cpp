/*
 * Makes ready pairs of colour and font and puts them on widgets. The named getters pass their
 * fixed colour to style(), which asks font() for the pinned families, so a change of family or
 * limits in font() reaches all of them. A caller then uses applyTo() on a widget or takes the two
 * fields itself. The colours are written out here and do not follow changes to NasPalette.
 */
#include "nas_core/style/text_styles.h"

#include <QAbstractButton>
#include <QPalette>
#include <QWidget>

#include <algorithm>

void TextStyle::applyTo(QWidget* widget) const
{
    if (widget == nullptr) {
        return;
    }
    widget->setFont(font);
    // Works on a copy of the widget's palette so that its other roles, such as backgrounds, are
    // kept.
    QPalette palette = widget->palette();
    // Labels draw with WindowText, input fields with Text and buttons with ButtonText, so all
    // three are set to suit any widget. This covers the disabled group too: a disabled widget
    // keeps this colour instead of turning grey.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QFont NasTextStyles::font(int size, int weight)
{
    QFont f;
    // The order matters: the second family supplies characters the first one lacks, such as
    // Chinese.
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    // Qt refuses a pixel size of zero or less, so such a size becomes 1.
    f.setPixelSize(std::max(1, size));
    // Out-of-range weights are pulled to the nearest end, so 0 gives 100 and 1000 gives 900.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    return f;
}

TextStyle NasTextStyles::style(QColor color, int size, int weight)
{
    return TextStyle {color, font(size, weight)};
}

TextStyle NasTextStyles::get4887f8Style(int size, int weight) { return style(QColor(0xFF4887F8), size, weight); }
TextStyle NasTextStyles::get2B2929Style(int size, int weight) { return style(QColor(0xFF2B2929), size, weight); }
TextStyle NasTextStyles::getFF4F4FStyle(int size, int weight) { return style(QColor(0xFFFF4F4F), size, weight); }
TextStyle NasTextStyles::get909399Style(int size, int weight) { return style(QColor(0xFF909399), size, weight); }
TextStyle NasTextStyles::get606266Style(int size, int weight) { return style(QColor(0xFF606266), size, weight); }
TextStyle NasTextStyles::get303133Style(int size, int weight) { return style(QColor(0xFF303133), size, weight); }
TextStyle NasTextStyles::get333333Style(int size, int weight) { return style(QColor(0xFF333333), size, weight); }
TextStyle NasTextStyles::get666666Style(int size, int weight) { return style(QColor(0xFF666666), size, weight); }
TextStyle NasTextStyles::get999999Style(int size, int weight) { return style(QColor(0xFF999999), size, weight); }
TextStyle NasTextStyles::getC0C4CCStyle(int size, int weight) { return style(QColor(0xFFC0C4CC), size, weight); }
TextStyle NasTextStyles::get8496AEStyle(int size, int weight) { return style(QColor(0xFF8496AE), size, weight); }
TextStyle NasTextStyles::get919090Style(int size, int weight) { return style(QColor(0xFF919090), size, weight); }
TextStyle NasTextStyles::get67C23AStyle(int size, int weight) { return style(QColor(0xFF67C23A), size, weight); }
TextStyle NasTextStyles::getE6A23CStyle(int size, int weight) { return style(QColor(0xFFE6A23C), size, weight); }
TextStyle NasTextStyles::getBlackStyle(int size, int weight) { return style(QColor(Qt::black), size, weight); }
TextStyle NasTextStyles::getWhiteStyle(int size, int weight) { return style(QColor(Qt::white), size, weight); }
// The same colour as get2B2929Style(), and the same value as the palette's `text` role; the three
// are separate literals, so a new body colour has to be changed in each.
TextStyle NasTextStyles::getTextStyle(int size, int weight) { return style(QColor(0xFF2B2929), size, weight); }

void applyButtonIconStyle(QAbstractButton* button)
{
    if (button == nullptr) {
        return;
    }
    button->setMinimumSize(48, 48);
    // This replaces any style sheet the button already had, so a caller's own rules must be added
    // afterwards together with these.
    button->setStyleSheet(QStringLiteral(
        "QAbstractButton { background: transparent; border: none; }"
        "QAbstractButton:hover, QAbstractButton:pressed, QAbstractButton:checked { background: transparent; }"));
}
