/*
 * Rewrites path texts by plain string replacement and splitting, without touching the file system.
 */
#include "nas_sdk/util/path_utils.h"

#include <QDir>
#include <QStringList>

namespace Path {

QString requestSafe(QStringView text)
{
    QString safe = text.toString();
    safe.replace(QLatin1Char('#'), QStringLiteral("%23"));
    safe.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return safe;
}

QString platformToPosix(QStringView localPath)
{
    const QString separated = QDir::fromNativeSeparators(localPath.toString());
    const QStringList parts = separated.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString joined = parts.join(QLatin1Char('/'));
    // Skipping empty parts also dropped the leading "/", so it is put back here; "/" alone stays
    // "/".
    return separated.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + joined : joined;
}

} // namespace Path
