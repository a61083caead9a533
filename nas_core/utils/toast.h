#pragma once

#include <QString>

#include <chrono>

class QWidget;

// The program-wide toast: queued on the installed dialog overlay and shown for `time` once the
// toasts before it are gone. Does nothing while no overlay is installed.
void showQueuedToast(const QString& message, std::chrono::milliseconds time = std::chrono::milliseconds(1500));

// A toast drawn at once over the window of `context`, gone after 1500 ms, not queued. Does
// nothing when that window has no overlay.
void showToast(const QWidget* context, const QString& message);
