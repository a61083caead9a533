/*
 * Turns a nested route table into a flat list by visiting each entry before its children, handing
 * down the finished path and the accumulated middlewares but not the bindings.
 */
#include "nas_router/route_entry.h"

#include <QRegularExpression>

namespace {
void flattenInto(const RouteEntry& entry, const QString& parentPath,
    const std::vector<std::shared_ptr<RouteMiddleware>>& inherited, std::vector<FlatRoute>& out)
{
    FlatRoute route;
    route.name = joinRoutePath(parentPath, entry.path);
    route.page = entry.page;
    route.transition = entry.transition;
    route.bindings = entry.bindings;
    route.middlewares = inherited;
    route.middlewares.insert(route.middlewares.end(), entry.middlewares.begin(), entry.middlewares.end());
    // Copied, not moved, because the children below still read its name and middlewares: a parent
    // with [A] and a child with [B] give the child [A, B].
    out.push_back(route);
    for (const RouteEntry& child : entry.children) {
        flattenInto(child, route.name, route.middlewares, out);
    }
}
} // namespace

QString joinRoutePath(const QString& parent, const QString& child)
{
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    QString joined = parent + QLatin1Char('/') + child;
    joined.replace(slashes, QStringLiteral("/"));
    // The size check keeps the root: "" joined with "/" collapses to "/", while "/a" with "b/"
    // ends as "/a/b".
    if (joined.size() > 1 && joined.endsWith(QLatin1Char('/'))) {
        joined.chop(1);
    }
    return joined;
}

std::vector<FlatRoute> flattenRoutes(const std::vector<RouteEntry>& entries)
{
    std::vector<FlatRoute> out;
    for (const RouteEntry& entry : entries) {
        flattenInto(entry, QString(), {}, out);
    }
    return out;
}
