#pragma once

#include <QByteArray>

// The chat assistant's video clip: 3 s of a test picture with a tone (MPEG-4 video, AAC sound,
// index at the front), made with ffmpeg once per process and kept. Empty when ffmpeg is not
// installed or fails; the video message then points at no file. Thread-safe.
namespace ChatClip {
QByteArray bytes();
} // namespace ChatClip
