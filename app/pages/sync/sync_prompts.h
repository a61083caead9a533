#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The dialogs and toasts the sync flows show, as the flows see them; SyncDialogs shows them on a
// window's dialog overlay. Every opener returns at once or completes with the user's answer;
// none runs an event loop of its own.
class SyncPrompts {
public:
    virtual ~SyncPrompts() = default;

    // The device folder chooser titled by a key path of the main text table ("mine.createNewSync"):
    // the chosen folder's path in the user's space, or none.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString titleKey) = 0;
    // The confirmation under "normalDialog": true, false, or no answer (closed).
    virtual QCoro::Task<std::optional<bool>> confirm(QString title, QString content) = 0;
    // The same as a notice, not waited for.
    virtual void notify(QString title, QString content) = 0;
    // The blocking loading box under "customLoading" (neither a click beside it nor Escape
    // closes it).
    virtual void showLoading(QString message) = 0;
    virtual void closeLoading() = 0;
    // Closes the paste-key dialog ("pasteKey") when it is open.
    virtual void closePasteKey() = 0;
    virtual void toast(QString text) = 0;
};
