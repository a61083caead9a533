#pragma once

struct ServiceRegistrar;

// Channel "wake_lock": "enable" and "disable" (counted, see WakeLock), "isEnabled".
namespace WakeLockService {
void registerWith(ServiceRegistrar& registrar);
}
