/*
 * Turns folder paths into route names and back, and lists the routes that lead down to a folder.
 */
#include "app/pages/file/file_route_names.h"

namespace FileRouteNames {

QString nameOf(const QString& path)
{
    QString name = path;
    // Must run before the next step, which itself writes a "%": "50%?" becomes "50%25%3F".
    name.replace(QLatin1Char('%'), QStringLiteral("%25"));
    name.replace(QLatin1Char('?'), QStringLiteral("%3F"));
    return name;
}

// Decodes in one pass, so text just written is not read again: "%253F" gives "%3F", not "?".
QString pathOf(const QString& name)
{
    QString path;
    path.reserve(name.size());
    for (qsizetype index = 0; index < name.size(); ++index) {
        const QStringView rest = QStringView(name).mid(index, 3);
        if (rest == QLatin1String("%25")) {
            path += QLatin1Char('%');
            index += 2;
        } else if (rest.compare(QLatin1String("%3F"), Qt::CaseInsensitive) == 0) {
            path += QLatin1Char('?');
            index += 2;
        } else {
            path += name.at(index);
        }
    }
    return path;
}

QStringList initialStack(const QString& path)
{
    QStringList stack {QStringLiteral("/")};
    QString prefix;
    // Empty parts are skipped, so "/" gives just "/".
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        stack.append(prefix);
    }
    return stack;
}

} // namespace FileRouteNames
