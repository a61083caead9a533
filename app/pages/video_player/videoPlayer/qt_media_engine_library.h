#pragma once

#include "app/pages/video_player/videoPlayer/qt_media_engine.h"

#include <QString>

#include <memory>

// The Qt Multimedia module (qt_media_engine.h), loaded once, from any thread, when the first
// engine is made.
namespace QtMediaEngineLibrary {

// A new engine, or null when the module did not load (`loadError()` says why).
std::unique_ptr<QtMediaEngine> create(bool withAudio, QtMediaEngine::Listener listener);
QString loadError();

} // namespace QtMediaEngineLibrary
