#pragma once

#include <QString>

class BinaryMessenger;
class HostWindow;

// The "splash" channel of the host: "hideSplash" starts the cross-fade and is answered at once,
// before the fade ends; any other method is answered "not implemented". The window is held
// weakly: once it is gone, "hideSplash" is still answered and does nothing.
namespace SplashChannel {
inline const QString name = QStringLiteral("splash");
inline const QString hideSplash = QStringLiteral("hideSplash");

void install(BinaryMessenger& messenger, HostWindow* window);
} // namespace SplashChannel
