#pragma once

#include "nas_sdk/network/network_connectivity.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

struct UserData;

// Photo backup may upload: the computer is connected, somebody is signed in, backup is on for
// that user (config bit 1), and the link is not mobile data unless the user allows it (bit 2).
bool canBackupWith(NetworkConnectivity connectivity, const std::optional<UserData>& user);

// The backup's permission as the worker sees it now, and the changes of connectivity that may
// change it. Follows the worker's connectivity manager when it has one.
class BackupGate : public QObject {
    Q_OBJECT

public:
    BackupGate();

    // Reads the connectivity and the current user now.
    QCoro::Task<bool> canBackup() const;

signals:
    void connectivityChanged();
};
