#pragma once

#include <QString>

// The style sheet of the library's dark scroll areas: a transparent area and viewport, and a slim
// translucent white handle without arrows, upright or across.
namespace PosterScrollStyle {
QString css();
} // namespace PosterScrollStyle
