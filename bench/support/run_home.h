#pragma once

// The home folder of a benchmark's run: HOME and the XDG folders point into a temporary folder,
// so that settings, caches and data of the run never touch the user's. Call before the
// application object exists; then bench::writeOwnLoopbackSettings() (loopback_settings.h).

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// False when the folders cannot be made.
inline bool useRunHome(const QTemporaryDir& run)
{
    if (!run.isValid()) {
        return false;
    }
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = run.filePath(QString::fromLatin1(variable));
        if (!QDir().mkpath(folder)) {
            return false;
        }
        qputenv(variable, folder.toUtf8());
    }
    return true;
}

} // namespace bench
