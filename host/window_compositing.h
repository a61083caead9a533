#pragma once

// Whether the desktop draws windows through a compositor, so that a window's opacity is
// honoured. On X11 that is a compositing manager owning the screen's "_NET_WM_CM_S<n>"
// selection; without one, a window at opacity 0 shows fully. Wayland never honours it for
// top-level windows; other platforms are taken to.
namespace WindowCompositing {

bool opacityHonoured();

} // namespace WindowCompositing
