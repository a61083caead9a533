#pragma once

#include "app/routes/route_entry.h"

#include <memory>
#include <vector>

class UserRepository;

// The application's route table. Pages that are not built yet are placeholders named after the
// page class of their route.
struct AppPages {
    // The ten top-level entries with their children, guarded by the given user holder.
    static std::vector<RouteEntry> pages(const std::shared_ptr<const UserRepository>& users);
    // The "/404" entry.
    static RouteEntry unknownRoute();
};
