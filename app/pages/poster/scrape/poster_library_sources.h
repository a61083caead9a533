#pragma once

#include "nas_cloud_drive/cloud_sdk.h"

#include <functional>
#include <memory>

class PosterWallSdk;

// What a cloud drive calls to take its sources out of the media library (on unbinding): reads
// the sources, removes those of the drive's storage type in one request, and has the library's
// controller read them again when one exists then (`wallNow`; the library page may never have
// been opened). True when done or none was listed; false when the list or the removal failed
// (nothing guessed).
namespace PosterLibrarySources {

CloudSdk::RemoveLibrarySources remover(std::function<std::shared_ptr<PosterWallSdk>()> wallNow);

} // namespace PosterLibrarySources
