#pragma once

class QWidget;

// The one C entry point that the host resolves in libApp. The host hands over the container
// widget of its main window; the App builds its root widget inside it and owns nothing of the host.
extern "C" __attribute__((visibility("default"))) int nasAppStart(QWidget* view);
