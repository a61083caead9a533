#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SyncPrompts;

// The two ways a sync folder comes into being. Sending: the user picks a folder of the device,
// the sync service makes a new folder id with its two keys (two folders on a device with two
// valid disks), and the folder is added "from" this device. Receiving: the user pastes a key
// another device gave, the service checks it, the user picks the folder that receives, and the
// folder is added "to" this device with no more rights than the key gives: the read-write key
// goes along only when the pasted key is that key. A success publishes SyncRefreshEvent.
//
// The blocking loading box of a flow closes on every way out of it. UI thread.
class SyncCreation : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<SyncPrompts> prompts;
        std::function<QString()> syncStatus;     // the user's verysync_status; empty: ""
        std::function<int()> validDiskCount;     // empty: 0
    };

    enum class Outcome {
        cancelled, // a dialog was closed without a choice
        refused,   // the client refused before the device was asked (a toast or notice said why)
        created,   // the device added the folders
        failed,    // the device refused (a toast or notice said why)
    };

    explicit SyncCreation(Services services, QObject* parent = nullptr);

    // Sends a folder of the device.
    QCoro::Task<Outcome> fileSyncSend();
    // The paste dialog's Create with the text as typed: an empty field asks for a key, a stopped
    // sync service is refused there, and a key that is too long or holds control characters is
    // refused without being sent; otherwise the key goes to fileSyncReceive.
    QCoro::Task<Outcome> checkSecretKey(QString typed);
    // Receives the folder of a key (already checked as checkSecretKey does).
    QCoro::Task<Outcome> fileSyncReceive(QString key);

private:
    QString syncStatus() const;

    Services services_;
};
