#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>

class Clock;

// Freeing the device's transcoding of a video ("index.stop") before the player moves to
// another quality or video.
namespace TranscodeRelease {

inline constexpr std::chrono::milliseconds switchPause {1500};

// uname + absolutePath + "/index.list" (or "/index.stop"), empty parts dropped, no leading "/":
// the paths of a film, whose owner is the signed-in user.
QString playInfoPath(const QString& uname, const QString& absolutePath);
QString stopPath(const QString& uname, const QString& absolutePath);

// Sends the release of `stopPath`; true when the device answered 200. Failures are logged.
QCoro::Task<bool> release(QString stopPath);

// Before a switch away from the quality titled `selectedTitle`: nothing for "0P"; otherwise the
// release, awaited, then a pause of switchPause on the clock.
QCoro::Task<> beforeSwitch(QString selectedTitle, QString stopPath, Clock& clock);

} // namespace TranscodeRelease
