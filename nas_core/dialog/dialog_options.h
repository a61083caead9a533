#pragma once

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

// What a dialog closes with: a value, or no answer (backdrop, back action, close without one).
using DialogResult = std::optional<QVariant>;

// How the overlay shows one dialog.
struct DialogOptions {
    // A second request under an open tag takes over the open dialog instead of stacking another.
    bool keepSingle = false;
    // A click on the backdrop closes the dialog without an answer.
    bool clickMaskDismiss = true;
    // The back action (Escape) closes the dialog without an answer.
    bool backDismiss = true;
    Qt::Alignment alignment = Qt::AlignCenter;
    // The window under the dialog stays undimmed (a transparent barrier).
    bool clearBackdrop = false;
    // A pop-up attached to this widget (the backdrop is then clear): below it and centred under
    // it, right of it and centred beside it, above it and centred over it, or above it with the
    // right edges aligned.
    QPointer<QWidget> anchor;
    enum class AnchorPlacement { below, right, above, aboveRightAligned };
    AnchorPlacement anchorPlacement = AnchorPlacement::below;
    // The content fills the whole window (a full-window page), on this backdrop colour when given.
    bool fillWindow = false;
    std::optional<QColor> backdrop;
    // Called once when the dialog closes, for any reason, with what it closed with.
    std::function<void(const DialogResult&)> onClosed;
};
