#pragma once

#include "nas_sdk/worker/port.h"

#include <QString>

#include <optional>

// The process-wide registry of named ports, through which a worker finds a service started by
// another worker. A name maps to at most one port. Safe to use from any thread.
class PortRegistry {
public:
    PortRegistry() = delete;

    // Maps `name` to `port`, replacing whatever port the name mapped to.
    static void registerPort(const QString& name, const SendPort& port);
    static std::optional<SendPort> lookup(const QString& name);
    // Removes the mapping of `name`; true when there was one.
    static bool remove(const QString& name);
    // Removes the mapping of `name` only while it still leads to `port` (a service ending does
    // not remove the registration of the service that replaced it); true when removed.
    static bool removeIfRegistered(const QString& name, const SendPort& port);
};
