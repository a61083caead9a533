#pragma once

#include <QString>

#include <chrono>

class DialogHost;

// The program-wide toast: queued on `host`'s overlay and shown for `time` once the toasts
// before it are gone. Does nothing without a host.
void showQueuedToast(DialogHost* host, const QString& message,
    std::chrono::milliseconds time = std::chrono::milliseconds(1500));
// The same on the installed overlay, for code that has no page (checks, controllers' results).
void showQueuedToast(const QString& message, std::chrono::milliseconds time = std::chrono::milliseconds(1500));

// A toast drawn at once over `host`'s window, gone after 1500 ms, not queued. Does nothing
// without a host.
void showToast(DialogHost* host, const QString& message);
