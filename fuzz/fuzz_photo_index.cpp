// The photo index answer read from its bytes and from its parsed tree: the two readings agree on
// every answer that both read (records, refusal, envelope), and neither reads past the bytes it
// was given.
#include "nas_sdk/struct/photo_index_bytes.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/util/json_depth.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

struct Outcome {
    bool refused = false;
    std::vector<Json> records;
    Json envelope;
};

std::vector<Json> objectsOf(const QList<SdkPhotoRemote>& photos)
{
    std::vector<Json> objects;
    for (const SdkPhotoRemote& photo : photos) {
        // The getters the timeline and the grid call, on the row before json() gives it a map;
        // a field of the wrong kind fails as a value.
        try {
            static_cast<void>(photo.title());
            static_cast<void>(photo.livp());
            static_cast<void>(photo.fileType());
            static_cast<void>(photo.duration());
        } catch (const SdkFormatError&) {
        }
        objects.push_back(photo.json());
    }
    return objects;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly these bytes, so that a read past them is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<Outcome> bytes;
    try {
        if (std::optional<PhotoIndexBytes::Answer> answer = PhotoIndexBytes::read(text)) {
            bytes = Outcome {};
            bytes->records = answer->columns ? objectsOf(SdkPhotoRemote::fromColumns(answer->columns))
                                             : objectsOf(SdkPhotoRemote::getPhotoListFromSlimAll(
                                                 answer->envelope.value("data", Json())));
            answer->envelope.erase("data");
            bytes->envelope = std::move(answer->envelope);
        }
    } catch (const SdkFormatError&) {
        bytes = Outcome {};
        bytes->refused = true;
    }

    Json tree = JsonDepth::parse(text);
    if (tree.is_discarded() || !tree.is_object()) {
        // Past the depth limit the bytes reading may still read what it only delimits.
        return 0;
    }
    if (!bytes) {
        // Left to the usual reading, which is this tree's (the tree parser stops at a NUL byte,
        // which the bytes reading refuses).
        return 0;
    }
    Outcome expected;
    try {
        expected.records = objectsOf(SdkPhotoRemote::getPhotoListFromSlimAll(tree.value("data", Json())));
    } catch (const SdkFormatError&) {
        expected.refused = true;
    }
    tree.erase("data");
    expected.envelope = std::move(tree);
    if (bytes->refused != expected.refused || bytes->records != expected.records
        || (!bytes->refused && bytes->envelope != expected.envelope)) {
        std::abort();
    }
    return 0;
}
