#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <array>

class QWidget;

// The program's colours by role. Screens take every colour from here (or from the named text
// styles): NasPalette::current() in code, cssColor() inside style sheets. The accent blue is the
// one colour with a meaning of its own; the other roles are ours. The program is light whatever
// the desktop's theme.
struct NasPalette {
    // Accent
    QColor accent;          // buttons, links, selection, focus marks
    QColor onAccent;        // text and icons on the accent
    QColor accentTint;      // the faint accent under a hovered row
    QColor accentPale;      // the fill of quiet accent buttons (the refresh button)
    QColor accentLine;      // their outline
    QColor brand;           // selected tabs, spinners of the sign-in pages
    QColor brandGradientStart; // the device cards' buttons, from left ...
    QColor brandGradientEnd;   // ... to right (the brand colour)
    QColor brandTint;       // the pointer of pop-up cards, the sign-in screens' pale shapes and fields

    // Surfaces
    QColor window;          // page background
    QColor surface;         // cards, dialogs, fields
    QColor surfaceMuted;    // quiet buttons, hover of rows
    QColor sidePanel;       // the side menu
    QColor chip;            // the header's chips
    QColor chipActive;      // a hovered chip
    QColor track;           // a tab strip's track, empty progress
    QColor gaugeTrack;      // the round gauge's background

    // Text
    QColor text;            // body text
    QColor heading;         // titles and names
    QColor strongText;      // the sign-in pages' titles and captions
    QColor mutedText;       // table headers, quiet labels
    QColor secondaryText;   // hints, captions
    QColor quietText;       // notes under fields
    QColor placeholder;     // empty fields' hints, disabled texts
    QColor faintText;       // the faintest labels (remembered names, an expired code)

    // Lines
    QColor border;          // field outlines, separators
    QColor divider;         // card outlines and dividers
    QColor hairline;        // the finest row lines

    // States
    QColor danger;          // destructive actions, errors
    QColor dangerTint;      // the band behind an error line
    QColor errorText;       // a field's error line
    QColor success;         // online, done
    QColor successMark;     // the kit's green text
    QColor warning;         // a caution under a card
    QColor usageNearFull;   // a storage bar near its end
    QColor usageTrack;      // the storage bar's empty part

    // Overlays
    QColor toast;           // the toast's background, and the loading box's
    QColor onToast;         // text and the spinner's track on them
    QColor backdrop;        // behind the overlay's dialogs: black at 46 %
    QColor shadow;          // pop-up cards' shadow
    QColor menuShadow;      // the context menu's shadow
    QColor cardShadow;      // the device cards' drawn shadow

    QColor icon;            // untinted icons

    // The video player's dark window
    QColor playerBackground; // behind the picture
    QColor playerPanel;      // its menus, selectors and bars' backdrop
    QColor playerScrim;      // under the control bar: black at 38 %
    QColor onPlayer;         // text and icons on it
    QColor playerTrack;      // a progress bar's empty part
    QColor playerAccent;     // the played part, the handle, the chosen menu entry
    QColor playerBuffered;   // the buffered part
    QColor playerVolumeTrack; // the volume bar's empty part
    QColor playerChosen;     // the chosen row of a track list
    QColor playerLine;       // the line under a selector's header
    QColor playerCurrentRow; // the playing entry of the episodes list

    // The media library's dark screens
    QColor posterBackground; // behind the wall, the help and the sources
    QColor posterPanel;      // the film placeholder panel: dark blue, translucent
    QColor posterHover;      // a hovered film tile's border
    QColor posterTagHover;   // a hovered tag tile's border
    QColor posterHelpPanel;  // the help page's panel
    QColor posterIcon;       // the wall header's icons
    QColor posterDetailShade; // over the lower part of a film's backdrop

    QColor musicMiniBar;     // the mini player's bar behind the playing title

    // The storage chart's members, one colour each in turn
    std::array<QColor, 20> chartSeries;

    QColor accentDisabled;   // the fill of a disabled accent button

    static NasPalette light();
    // The palette of the program.
    static const NasPalette& current();

    QPalette toQPalette() const;
};

// A colour as a style sheet writes it: "#rrggbb", or "rgba(r, g, b, a)" when not opaque.
QString cssColor(const QColor& colour);

// The fonts and palette of the program, set on the application's root widget (never on the host's
// windows): the pinned families {"DejaVu Sans", "WenQuanYi Micro Hei"} at 14 px, and the palette.
void applyNasTheme(QWidget* root, const NasPalette& palette = NasPalette::current());
