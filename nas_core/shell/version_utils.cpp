#include "nas_core/shell/version_utils.h"

#include <QCoreApplication>

QString VersionUtils::shortVersion(const QString& version)
{
    return version.section(QLatin1Char('+'), 0, 0).trimmed();
}

QCoro::Task<QString> VersionUtils::getAppVersion()
{
    // The host sets the version of the one process both sides run in.
    co_return shortVersion(QCoreApplication::applicationVersion());
}
