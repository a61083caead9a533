/*
 * Flattens a route tree into a list of unique full paths, and turns one path into its opening
 * prefixes or a flat file name.
 */
#include "tests/app/screen_tour/screen_tour_routes.h"

namespace screen_tour {

namespace {

void collect(const std::vector<RouteEntry>& entries, const QString& parent, QStringList& paths)
{
    for (const RouteEntry& entry : entries) {
        // No separator is added, so a child's path must bring its own slash.
        const QString path = parent + entry.path;
        if (!paths.contains(path)) {
            paths.push_back(path);
        }
        // Runs even for a duplicate path, whose children may still be new.
        collect(entry.children, path, paths);
    }
}

} // namespace

QStringList routePaths(const std::vector<RouteEntry>& table)
{
    QStringList paths;
    collect(table, QString(), paths);
    return paths;
}

QStringList prefixesOf(const QString& path)
{
    QStringList prefixes;
    // Starting at 1 skips the leading slash: "/a/b" matches at 2, giving "/a".
    qsizetype end = path.indexOf(QLatin1Char('/'), 1);
    while (end > 0) {
        prefixes.push_back(path.left(end));
        end = path.indexOf(QLatin1Char('/'), end + 1);
    }
    prefixes.push_back(path);
    return prefixes;
}

QString shotName(const QString& path)
{
    QString name = path.mid(path.startsWith(QLatin1Char('/')) ? 1 : 0);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // "/" is empty by here.
    return name.isEmpty() ? QStringLiteral("root") : name;
}

} // namespace screen_tour
