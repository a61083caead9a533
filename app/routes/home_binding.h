#pragma once

#include "nas_router/route_binding.h"

// The binding of the routes that open the home window. The window registers its controllers
// (the task centre's first) as it is built, inside the route's scope.
class HomeBinding final : public RouteBinding {
public:
    void dependencies(ControllerRegistry& /*registry*/) override { }
};
