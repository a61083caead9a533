#pragma once

#include "nas_cloud_drive/cloud_sdk.h"

#include <memory>

class PosterWallSdk;

// What a cloud drive calls to take its sources out of the media library (on unbinding): reloads
// the sources, removes those of the drive's storage type in one request and reloads again. True
// when done or none was listed; false when the list or the removal failed (nothing guessed).
namespace PosterLibrarySources {

CloudSdk::RemoveLibrarySources remover(std::weak_ptr<PosterWallSdk> wall);

} // namespace PosterLibrarySources
