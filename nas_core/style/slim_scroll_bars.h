#pragma once

#include <QColor>
#include <QString>

// The style sheet of slim scroll bars: an 8 px transparent track without arrows and a rounded
// handle of `handle`, upright and across. Dark screens pass a translucent light handle, light
// ones a grey one.
namespace SlimScrollBars {
QString css(const QColor& handle);
} // namespace SlimScrollBars
