#pragma once

#include "host/platform/wake_lock.h"

#include <QObject>
#include <QPointer>

#include <optional>

// The screen-saver inhibit of the desktop session (org.freedesktop.ScreenSaver over D-Bus).
// Calls are asynchronous; without a session bus or the service it only logs.
class DbusScreenSaverInhibitor final : public QObject, public ScreenSaverInhibitor {
    Q_OBJECT

public:
    DbusScreenSaverInhibitor();
    ~DbusScreenSaverInhibitor() override;

    void inhibit() override;
    void release() override;

private:
    void unInhibit(quint32 cookie);

    std::optional<quint32> cookie_;
    // A release asked while the inhibit's answer is still on its way.
    bool releaseWanted_ = false;
};
