#pragma once

#include "nas_router/route_binding.h"
#include "nas_router/page_context.h"
#include "nas_router/route_middleware.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

enum class RouteTransition { none, fromRight };

// What a page gets of the route that builds it: its page context and the route's values.
struct RouteContext : PageContext {
    QString name;                  // the full path
    QVariant arguments;            // any value the caller passed
    QMap<QString, QString> query;  // the query parameters

    const PageContext& page() const { return *this; }
};

// Builds the page of a route; the router owns what it returns.
using PageFactory = std::function<QWidget*(const RouteContext&)>;

// One entry of a route table, with its child routes.
struct RouteEntry {
    QString path;
    PageFactory page;
    RouteTransition transition = RouteTransition::none;
    std::vector<std::shared_ptr<RouteBinding>> bindings;
    std::vector<std::shared_ptr<RouteMiddleware>> middlewares;
    std::vector<RouteEntry> children;
};

// A route as registered: full path, the middlewares of its whole parent chain (the outermost
// parent's first, its own last) and only its own bindings.
struct FlatRoute {
    QString name;
    PageFactory page;
    RouteTransition transition = RouteTransition::none;
    std::vector<std::shared_ptr<RouteBinding>> bindings;
    std::vector<std::shared_ptr<RouteMiddleware>> middlewares;
};

// The parent's path followed by the child's, every run of "/" collapsed to one.
QString joinRoutePath(const QString& parent, const QString& child);

// Every entry and its descendants, depth first in table order.
std::vector<FlatRoute> flattenRoutes(const std::vector<RouteEntry>& entries);
