/*
 * Decides where a route leads instead of its own page. Each redirect() returns a path to go to, or
 * nullopt to let the route through, and reads the user holder anew at every call. A missing holder
 * counts as signed out.
 */
#include "app/routes/route_auth_middleware.h"

#include "nas_sdk/repository/user_repository.h"

#include <utility>

RouteAuthMiddleware::RouteAuthMiddleware(std::shared_ptr<const UserRepository> users)
    : users_(std::move(users))
{
}

std::optional<QString> RouteAuthMiddleware::redirect(const QString& /*route*/) const
{
    if (users_ == nullptr || !users_->userInfo().has_value()) {
        return QStringLiteral("/login");
    }
    return std::nullopt;
}

AdminRouteMiddleware::AdminRouteMiddleware(std::shared_ptr<const UserRepository> users)
    : users_(std::move(users))
{
}

std::optional<QString> AdminRouteMiddleware::redirect(const QString& /*route*/) const
{
    if (users_ == nullptr || !users_->userInfo().has_value()) {
        return QStringLiteral("/login");
    }
    // Asked only after the sign-in test, so that a signed-out visitor goes to /login.
    if (!users_->isAdminUser()) {
        return QStringLiteral("/home");
    }
    return std::nullopt;
}

std::optional<QString> PageNotFound::redirect(const QString& /*route*/) const
{
    return QStringLiteral("/home");
}
