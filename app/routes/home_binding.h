#pragma once

#include "app/routes/route_binding.h"

// The binding of the routes that open the home window. The home window registers its own
// controllers when it is built, so there is nothing to register here yet.
class HomeBinding final : public RouteBinding {
public:
    void dependencies(ControllerRegistry& /*registry*/) override { }
};
