#pragma once

#include "host/channel/binary_messenger.h"
#include "host/host_window.h"

#include <QString>
#include <QStringList>

#include <memory>

class AppLoader;
class SingleInstance;

// The host's start: the invisible main window with the splash above it, the application library
// loaded into the window's view, the "splash" channel and the platform services. The program
// ends when the main window is closed.
class HostProgram {
public:
    // `instance` may be null (no URL scheme delivery).
    HostProgram(SingleInstance* instance, bool withOpacity = HostWindow::supportsOpacity());
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;
    ~HostProgram();

    // Runs the start; an empty text on success, else what went wrong (the splash is then gone).
    QString start(AppLoader& loader);

    HostWindow& window() { return window_; }
    BinaryMessenger& messenger() { return messenger_; }
    const QStringList& registeredServices() const { return services_; }

private:
    // First: the window is the last to go, after the messenger stopped delivering.
    HostWindow window_;
    BinaryMessenger messenger_;
    SingleInstance* instance_;
    QStringList services_;
};
