#pragma once

#include <QString>
#include <QStringList>

// The names of the file page's folder routes. A route is named by its folder's absolute path;
// since the navigator reads "?" as the start of a query, a path's "%" and "?" are written "%25"
// and "%3F" in the name and read back from it.
namespace FileRouteNames {

QString nameOf(const QString& path);
QString pathOf(const QString& name);
// The routes that open a folder: "/", then each of its ancestors, then the folder ("/a/b" gives
// "/", "/a", "/a/b").
QStringList initialStack(const QString& path);

} // namespace FileRouteNames
