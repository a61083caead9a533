#pragma once

#include "nas_router/route_middleware.h"

#include <memory>

class UserRepository;

// The sign-in guard: while no signed-in user record is held, the route becomes "/login". Only the
// record held at the moment of opening counts; nothing is asked of the device.
class RouteAuthMiddleware final : public RouteMiddleware {
public:
    explicit RouteAuthMiddleware(std::shared_ptr<const UserRepository> users);
    std::optional<QString> redirect(const QString& route) const override;

private:
    std::shared_ptr<const UserRepository> users_;
};

// The guard of the administrator's pages (device manager, user manager): a signed-in user who is
// not the administrator is sent to "/home", whatever the menu shows.
class AdminRouteMiddleware final : public RouteMiddleware {
public:
    explicit AdminRouteMiddleware(std::shared_ptr<const UserRepository> users);
    std::optional<QString> redirect(const QString& route) const override;

private:
    std::shared_ptr<const UserRepository> users_;
};

// The middleware of the unknown-route page: its way out is "/home".
class PageNotFound final : public RouteMiddleware {
public:
    std::optional<QString> redirect(const QString& route) const override;
};
