#pragma once

#include <QPointer>

class QLayout;
class QWidget;

// While it lives, the layout of `widget` stays idle if `container` is not on screen. Showing a
// widget inside a hidden container lays its whole tree out at once (every text measured, every
// font loaded), at a size it does not keep; held, that work waits for the first draw or an
// off-screen grab, which lay it out at its real size anyway.
class LayoutDeferral {
public:
    LayoutDeferral(const QWidget* container, QWidget* widget);
    ~LayoutDeferral();
    LayoutDeferral(const LayoutDeferral&) = delete;
    LayoutDeferral& operator=(const LayoutDeferral&) = delete;

private:
    QPointer<QLayout> held_;
};
