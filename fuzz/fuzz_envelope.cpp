// An answer body as the device sends it: parsed with the depth limit, read as the envelope of
// a file listing and of a single record, every field read, then written as its log line.
#include "nas_sdk/network/bounded_log_text.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_mappers.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/json_depth.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::ordered_json body = JsonDepth::parse(text);
    if (body.is_discarded()) {
        return 0;
    }
    // A body that is no envelope, or a field of the wrong kind, fails with SdkFormatError: the
    // shared client turns that into a failed envelope. Anything else escaping is a fault.
    try {
        const auto listing = SdkResponse<SdkTotalList<SdkFileItem>>::fromJson(body, SdkMappers::totalList<SdkFileItem>);
        for (const SdkFileItem& item : listing.data.list()) {
            static_cast<void>(item.filePath());
            static_cast<void>(item.fileSize());
            static_cast<void>(item.uname());
            static_cast<void>(item.toString());
        }
    } catch (const SdkFormatError&) {
    }
    try {
        const auto record = SdkResponse<SdkFileItem>::fromJson(body, SdkMappers::record<SdkFileItem>);
        static_cast<void>(record.data.toString());
        static_cast<void>(SdkResponse<QString>::dummy(body));
    } catch (const SdkFormatError&) {
    }
    // The log line stays within its bound whatever the body.
    if (BoundedLogText::of(body, 200).size() > 200 + 64) {
        std::abort();
    }
    return 0;
}
