/*
 * Rejects a JSON map whose type tag is neither text nor null, before readRecord fills any field
 * from it.
 */
#include "nas_sdk/struct/value_record_fields.h"

#include "nas_sdk/struct/sdk_format_error.h"

namespace ValueRecordFields {

void requireTextTag(const Json& map)
{
    const auto* tag = JsonText::find(map, "runtimeType");
    if (tag != nullptr && !tag->is_null() && !tag->is_string()) {
        throw SdkFormatError(std::string("runtimeType must be text, not ") + tag->type_name());
    }
}

} // namespace ValueRecordFields
