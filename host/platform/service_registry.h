#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class BinaryMessenger;
class HostWindow;
class SingleInstance;

// What a platform service gets at registration: the messenger its channels go on, the main
// window, and the single-instance link source of the URL scheme.
struct ServiceRegistrar {
    BinaryMessenger& messenger;
    HostWindow& window;
    SingleInstance* instance = nullptr;
};

// One platform service: its name and its registration, which installs its channels. An entry
// without a registration only makes its native library available to the application (or is
// served inside the application library on this platform).
struct PlatformService {
    QString name;
    std::function<void(ServiceRegistrar&)> registration;
};

// The host's platform services, in their fixed order.
std::vector<PlatformService> platformServices();

// Registers every service in order; gives the names, in the order registered.
QStringList registerPlatformServices(ServiceRegistrar& registrar, const std::vector<PlatformService>& services = platformServices());
