#pragma once

#include <QString>

#include <optional>

// A check run before a route is opened; it may send the navigation to another route.
class RouteMiddleware {
public:
    virtual ~RouteMiddleware() = default;
    // The route to open instead of `route`, or nothing to let it open.
    virtual std::optional<QString> redirect(const QString& route) const = 0;

protected:
    RouteMiddleware() = default;
    RouteMiddleware(const RouteMiddleware&) = default;
    RouteMiddleware& operator=(const RouteMiddleware&) = default;
};
