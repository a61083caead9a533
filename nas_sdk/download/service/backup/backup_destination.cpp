/*
 * Builds the device path of an asset from its library folder and its title, cutting both at either
 * kind of slash before they are put together again.
 */
#include "nas_sdk/download/service/backup/backup_destination.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool isPlainStep(const QString& step)
{
    return !step.isEmpty() && step != QLatin1String(".") && step != QLatin1String("..");
}

} // namespace

namespace BackupDestination {

QString dcimPath(const PhotoAsset& asset)
{
    return asset.relativePath.startsWith(QLatin1Char('/')) ? asset.relativePath.mid(1) : asset.relativePath;
}

QString join(const QString& dcimDir, const QString& folder, const QString& title)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QString base = dcimDir;
    // A directory of slashes only becomes empty here, and the joining below gives the leading "/"
    // back.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    QStringList parts {base};
    for (const QString& step : folder.split(separators)) {
        if (isPlainStep(step)) {
            parts.push_back(step);
        }
    }
    QString name = title;
    name.remove(separators);
    parts.push_back(isPlainStep(name) ? name : QStringLiteral("_"));
    // "/photos/", "a/../b" and "x/y.jpg" give "/photos/a/b/xy.jpg".
    return parts.join(QLatin1Char('/'));
}

} // namespace BackupDestination
