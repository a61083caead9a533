#pragma once

#include <QImage>
#include <QSize>

// The media library's own background picture: a deep blue night with soft light from the top
// left and a faint film strip across the bottom. Drawn once per size and kept.
namespace LibraryBackground {
QImage at(QSize pixels);
} // namespace LibraryBackground
