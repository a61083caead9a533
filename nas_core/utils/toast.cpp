/*
 * Hands messages to the toast layer of a dialog host; the overload without a host looks up the
 * installed one at each call and shares the null check.
 */
#include "nas_core/utils/toast.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"

void showQueuedToast(DialogHost* host, const QString& message, std::chrono::milliseconds time)
{
    if (host != nullptr) {
        host->toasts()->enqueue(message, time);
    }
}

void showQueuedToast(const QString& message, std::chrono::milliseconds time)
{
    showQueuedToast(DialogHost::instance(), message, time);
}

void showToast(DialogHost* host, const QString& message)
{
    if (host != nullptr) {
        host->toasts()->showPlain(message);
    }
}
