#pragma once

#include "app/image_loader/image_key.h"
#include "nas_sdk/network/nas_request.h"

// The device API path of a picture and its query: thumbnails below "/fs/thumbnail", the file
// itself below "/fs/file" at quality Origin.
NasRequest deviceRequestOf(const ImageSource& source);
