#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Puts text on the system clipboard.
struct ClipboardUtil {
    // False for an empty text (the clipboard is left alone) and when the clipboard refuses the
    // text (logged); true once it holds the text. Shows nothing. UI thread.
    static QCoro::Task<bool> copy(QString text);
};
