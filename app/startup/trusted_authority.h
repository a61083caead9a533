#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

class SettingsStore;

// One more certificate authority for the cloud host beside the system's, named by the setting
// "network/trustedAuthorityFile" (a PEM file; empty, the default, adds none), so that the
// client can be tried by hand against the fake cloud. Certificates are still checked: the file
// only adds an authority they may chain to. Read once, at start.
namespace TrustedAuthority {

inline const QString settingKey = QStringLiteral("network/trustedAuthorityFile");
// A bigger file is no authority of ours.
constexpr qint64 maxFileBytes = 1024 * 1024;

// The certificates of the file the setting names; none when it names none, or when the file
// cannot be read, is too big or holds no certificate (logged).
QList<QSslCertificate> read(const SettingsStore& store);
// Adds them to the TLS configuration of every request (the device library's and Qt's default);
// the number added.
qsizetype apply(const SettingsStore& store);

} // namespace TrustedAuthority
