/*
 * Writes text to the clipboard and then reads it back, so the answer reports what the clipboard
 * holds, not just that a write was tried.
 */
#include "nas_core/shell/clipboard_util.h"

#include "nas_sdk/log/log.h"

#include <QClipboard>
#include <QGuiApplication>

QCoro::Task<bool> ClipboardUtil::copy(QString text)
{
    if (text.isEmpty()) {
        co_return false;
    }
    // QGuiApplication::clipboard() needs a QGuiApplication; a console program fails the cast and
    // ends in the logged error.
    QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
        ? QGuiApplication::clipboard()
        : nullptr;
    if (clipboard == nullptr) {
        Log::e(QStringLiteral("Clipboard error: no clipboard in this program"));
        co_return false;
    }
    clipboard->setText(text, QClipboard::Clipboard);
    // The platform takes the text or not; reading it back tells which.
    if (clipboard->text(QClipboard::Clipboard) != text) {
        Log::e(QStringLiteral("Clipboard error: the clipboard did not take the text"));
        co_return false;
    }
    co_return true;
}
