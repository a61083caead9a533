#pragma once

#include "nas_sdk/struct/photo_index_columns.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// Reads the photo index answer straight from its bytes: the columns of `data` are decoded as
// they are met, without a JSON tree of the lists; the rest of the envelope is parsed as usual.
namespace PhotoIndexBytes {

using Json = nlohmann::ordered_json;

struct Answer {
    // The envelope without `data` when `data` is a map, with it otherwise.
    Json envelope;
    // The decoded index when `data` is a map; null otherwise.
    PhotoIndexColumns::Pointer columns;
};

// Nothing when the bytes are no JSON object, for the caller to read them the usual way (what
// the usual way gives for such bytes). Throws SdkFormatError when the index does not decode,
// with the same rules as SdkPhotoRemote::getPhotoListFromSlimAll.
std::optional<Answer> read(std::string_view bytes);

} // namespace PhotoIndexBytes
