#include "nas_core/utils/toast.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"

void showQueuedToast(const QString& message, std::chrono::milliseconds time)
{
    if (DialogHost* host = DialogHost::instance()) {
        host->toasts()->enqueue(message, time);
    }
}

void showToast(const QWidget* context, const QString& message)
{
    if (DialogHost* host = DialogHost::of(context)) {
        host->toasts()->showPlain(message);
    }
}
