#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The program's colours by role, light or dark. The accent blue is the one colour with a
// meaning of its own; the other roles are ours.
struct NasPalette {
    QColor accent;         // buttons, links, selection
    QColor onAccent;       // text and icons on the accent
    QColor window;         // page background
    QColor surface;        // cards, dialogs, side menu
    QColor text;           // body text
    QColor secondaryText;  // hints, captions
    QColor divider;        // lines and outlines
    QColor danger;         // destructive actions, errors
    QColor icon;           // untinted icons
    bool dark = false;

    static NasPalette light();
    static NasPalette darkPalette();
    // Dark when the desktop's own palette is dark, else light.
    static NasPalette fromDesktop();

    QPalette toQPalette() const;
};

// The fonts and palette of the program, set on the application's root widget (never on the host's
// windows): the pinned families {"DejaVu Sans", "WenQuanYi Micro Hei"} at 14 px, and the palette.
void applyNasTheme(QWidget* root, const NasPalette& palette);
