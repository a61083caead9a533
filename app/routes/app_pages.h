#pragma once

#include "nas_router/route_entry.h"

#include <functional>
#include <memory>
#include <vector>

class UserRepository;

// The application's route table. Pages that are not built yet are placeholders named after the
// page class of their route.
struct AppPages {
    // Builds the home window opened on a side entry.
    using HomeFactory = std::function<QWidget*(int index, const RouteContext& context)>;
    // The home window itself.
    static HomeFactory homeWindow(const std::shared_ptr<UserRepository>& users);

    // The ten top-level entries with their children, guarded by the given user holder; the home
    // routes build their page with `home` (the home window when none is given).
    static std::vector<RouteEntry> pages(const std::shared_ptr<UserRepository>& users, HomeFactory home = {});
    // The "/404" entry.
    static RouteEntry unknownRoute();
};
