/*
 * Each operation holds one shared mutex for its whole check and change, and a lookup hands back a
 * copy of the port, which stays usable after its mapping is replaced or removed.
 */
#include "nas_sdk/worker/port_registry.h"

#include <map>
#include <mutex>

namespace {

struct NamedPorts {
    std::mutex mutex;
    std::map<QString, SendPort> ports;
};

NamedPorts& namedPorts()
{
    static NamedPorts instance;
    return instance;
}

} // namespace

void PortRegistry::registerPort(const QString& name, const SendPort& port)
{
    auto& registry = namedPorts();
    const std::lock_guard lock(registry.mutex);
    registry.ports.insert_or_assign(name, port);
}

std::optional<SendPort> PortRegistry::lookup(const QString& name)
{
    auto& registry = namedPorts();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.ports.find(name);
    if (found == registry.ports.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool PortRegistry::remove(const QString& name)
{
    auto& registry = namedPorts();
    const std::lock_guard lock(registry.mutex);
    return registry.ports.erase(name) > 0;
}

bool PortRegistry::removeIfRegistered(const QString& name, const SendPort& port)
{
    auto& registry = namedPorts();
    const std::lock_guard lock(registry.mutex);
    const auto found = registry.ports.find(name);
    // The comparison and the erase share one lock. If service A registered the name and B then
    // replaced it, A's late removal finds B's port, returns false and leaves B reachable.
    if (found == registry.ports.end() || !(found->second == port)) {
        return false;
    }
    registry.ports.erase(found);
    return true;
}
