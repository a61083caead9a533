#pragma once

class ControllerRegistry;

// Registers what a route's page relies on, just before the page is built (inside the route's
// controller scope, so what it puts is released with the route).
class RouteBinding {
public:
    virtual ~RouteBinding() = default;
    virtual void dependencies(ControllerRegistry& registry) = 0;

protected:
    RouteBinding() = default;
    RouteBinding(const RouteBinding&) = default;
    RouteBinding& operator=(const RouteBinding&) = default;
};
