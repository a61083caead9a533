#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// The blurred backdrop of a picture card: the picture scaled to cover `size`, blurred with a
// box blur of `radius` three times (close to a Gaussian), under the veil colour (its alpha says how much).
// Pure; callers run it off the UI thread.
QImage wxBlurredBackdrop(const QImage& picture, QSize size, int radius, QColor veil);
