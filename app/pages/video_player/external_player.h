#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Playing the stream in another program, and the link the user copies for one. The program is
// started directly with the address as its one argument (no shell reads it); the address carries
// the sign-in, so it is logged only redacted.
namespace ExternalPlayer {

// The settings key of the program to use; empty: the first of knownPrograms that is installed.
inline const QString programKey = QStringLiteral("player/externalProgram");
inline const QStringList knownPrograms {QStringLiteral("mpv"), QStringLiteral("celluloid"), QStringLiteral("vlc")};

struct Services {
    std::function<QString()> configured;                      // empty: the settings store
    std::function<QString(const QString& name)> findProgram; // empty: QStandardPaths::findExecutable
    std::function<bool(const QString& program, const QStringList& arguments)> start; // empty: QProcess::startDetached
};

// The program that would play, as a full path; empty when none is there.
QString program(const Services& services = {});
// Its name for the menu ("mpv"); empty when none is there.
QString programName(const Services& services = {});
// Starts it with the address; false when there is none or it did not start.
bool open(const QUrl& address, const Services& services = {});

// The link to copy: a local dotted IPv4 origin "http://a.b.c.d/" becomes "https://<portal>/",
// so that it reaches the device from outside; anything else stays as it is.
QString shareableLink(const QString& address, const QString& portalHost);
// The cloud portal host of the settings.
QString portalHost();

} // namespace ExternalPlayer
