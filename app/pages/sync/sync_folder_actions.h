#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class SyncPrompts;
class SyncSdk;

// What the sync page does to its folders: clear them all, pause or resume one, remove one. Each
// asks the device and changes the controller's rows at once, so the table follows before the
// next refresh confirms it. UI thread.
class SyncFolderActions : public QObject {
    Q_OBJECT

public:
    struct Services {
        QPointer<SyncSdk> sdk;
        std::shared_ptr<SyncPrompts> prompts;
    };

    enum class ClearOutcome {
        nothingToClear, // no folders: a toast said so
        cancelled,      // not confirmed
        cleared,        // every folder listed was removed
        stopped,        // the device refused one: the ones before it are gone, the rest stay
    };

    explicit SyncFolderActions(Services services, QObject* parent = nullptr);

    // Removes every folder listed when it is confirmed, in list order, with the poll paused and
    // the loading box shown; the first refusal ends it with one toast. The poll then goes on
    // (when it ran) after a refresh.
    QCoro::Task<ClearOutcome> clearAll();
    // Pauses a running folder or resumes a paused one: the row shows the new state at once and
    // gets its old one back when the device refuses (a toast says why). True when the device
    // took it.
    QCoro::Task<bool> stopOrStartSync(QString id);
    // The remove dialog's confirmation: true when the device removed the folder (its row is gone,
    // SyncRefreshEvent published and a toast said so); a refusal's toast says why.
    QCoro::Task<bool> removeFolder(QString id);

private:
    Services services_;
};
