#pragma once

// What the screen tour walks: every route of the application's table (nested paths joined to
// their parents), and the file name a shot of one gets.

#include "nas_router/route_entry.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace screen_tour {

// Every path of `table` and of its children, parents first, in table order.
QStringList routePaths(const std::vector<RouteEntry>& table);

// The prefixes a route opens through ("/a", "/a/b", ... ending with the path itself).
QStringList prefixesOf(const QString& path);

// A file-name part for a path: "/home/posterPage/filmDetail" gives "home_posterPage_filmDetail".
QString shotName(const QString& path);

} // namespace screen_tour
