#pragma once

// Every default address of a benchmark's program on loopback: the cloud portal and service
// hosts and the discovery group point at 127.0.0.1, port 9, where nothing listens, so that a
// default never makes the program look a name up or send outside the machine. The keys are
// those of NasEndpointsSettings and DeviceDiscoverySettings.

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

namespace bench {

inline const QString closedLoopback = QStringLiteral("127.0.0.1:9");

// Writes the loopback addresses into the settings file `file`, making its folder.
inline void writeLoopbackSettings(const QString& file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("network/portalHost"), closedLoopback);
    settings.setValue(QStringLiteral("network/cloudServiceHost"), closedLoopback);
    settings.setValue(QStringLiteral("network/discoveryGroup"), QStringLiteral("127.0.0.1"));
    settings.setValue(QStringLiteral("network/discoveryPort"), 9);
    settings.setValue(QStringLiteral("network/localDevicePort"), 9);
    settings.sync();
}

// The same for this program's own settings file (SettingsStore::defaultFilePath()), once the
// application object and its names exist.
inline void writeOwnLoopbackSettings()
{
    writeLoopbackSettings(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                          + QStringLiteral("/settings.conf"));
}

} // namespace bench
