/*
 * Maps method names to HttpMethod and finds the route for a request. Each lookup and each addition
 * takes the mutex, and a found route is returned as a copy, so no reference into the vector
 * outlives the lock.
 */
#include "tests/support/fake_device/route_table.h"

#include <array>
#include <utility>

std::optional<HttpMethod> httpMethodFrom(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, HttpMethod>, 7> kNames{{
        {"GET", HttpMethod::get},
        {"HEAD", HttpMethod::head},
        {"POST", HttpMethod::post},
        {"PUT", HttpMethod::put},
        {"PATCH", HttpMethod::patch},
        {"DELETE", HttpMethod::del},
        {"OPTIONS", HttpMethod::options},
    }};
    for (const auto& [text, method] : kNames) {
        if (text == name) {
            return method;
        }
    }
    return std::nullopt;
}

void RouteTable::add(Route route)
{
    const std::lock_guard lock(mutex_);
    routes_.push_back(std::move(route));
}

std::optional<Route> RouteTable::find(HttpMethod method, std::string_view path) const
{
    auto route = findExactly(method, path);
    // The HEAD routes are searched completely first, so an older HEAD route wins over a newer GET
    // route for the same path.
    if (!route.has_value() && method == HttpMethod::head) {
        route = findExactly(HttpMethod::get, path);
    }
    return route;
}

std::optional<Route> RouteTable::findExactly(HttpMethod method, std::string_view path) const
{
    const std::lock_guard lock(mutex_);
    // Going backwards lets a test override a built-in route by adding another for the same method
    // and path; the earlier one stays but is no longer reached.
    for (auto route = routes_.rbegin(); route != routes_.rend(); ++route) {
        if (route->method == method && route->pattern.matches(path)) {
            return *route;
        }
    }
    return std::nullopt;
}
