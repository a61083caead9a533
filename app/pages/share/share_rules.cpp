/*
 * Stateless checks and lookups on a listed entry or a path; the folder listing filters with one
 * and refuses unsafe moves with another.
 */
#include "app/pages/share/share_rules.h"

#include <QStringList>

namespace ShareRules {

bool isHiddenEntry(const SdkFileItem& entry)
{
    const QString path = entry.absolutePath();
    return path.startsWith(QStringLiteral("/微信备份机器人")) || path.startsWith(QStringLiteral("/ZUVevo")) || entry.isUSB();
}

int menuWidth(const QString& languageCode, bool own)
{
    if (languageCode == QLatin1String("zh")) {
        return own ? 100 : 145;
    }
    return own ? 150 : 200;
}

QString downloadPathOf(const SdkFileItem& entry)
{
    return entry.livp() ? entry.absolutePath() + QStringLiteral(".livp.mov") : entry.absolutePath();
}

bool isOpenablePath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) {
        return false;
    }
    // Whole parts are compared, so "/a/../b" is refused while "/a..b" passes. "/" has no parts and
    // is accepted; an empty path already failed above.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}

} // namespace ShareRules
