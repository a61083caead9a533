#pragma once

struct ServiceRegistrar;

// Channel "window_control" over the main window:
// - "ensureInitialized": answers at once.
// - "waitUntilReadyToShow" {minimumWidth, minimumHeight}: leaves full-screen, maximised and
//   minimised states, sets the minimum size. The native title bar is kept: a hidden title bar
//   with floating buttons is not a Linux desktop's way.
// - "show": shows the window (see HostWindow::showRequested); "focus": gives it the focus.
// - "enterFullScreen", "exitFullScreen": the window's full-screen state on and off (a player).
// A knock of a later start on the single-instance socket brings the window to the front.
namespace WindowControlService {
void registerWith(ServiceRegistrar& registrar);
}
