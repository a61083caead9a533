#pragma once

#include "app/pages/home/task_activity.h"
#include "app/routes/route_binding.h"
#include "nas_core/state/controller_registry.h"

#include <memory>

// The binding of the routes that open the home window: what the side menu's task row follows
// is there before the window is built.
class HomeBinding final : public RouteBinding {
public:
    void dependencies(ControllerRegistry& registry) override { registry.put(std::make_shared<TaskActivity>()); }
};
