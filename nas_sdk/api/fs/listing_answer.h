#pragma once

#include "nas_sdk/network/nas_option.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>

#include <any>
#include <optional>

// The reading of a folder listing (NasFS::fileGet) from its bytes: the entries of `data` become
// records on rows of the answer's bytes (RecordListBytes), with the envelope, in one pass on the
// shared client's pool thread; no JSON tree of the list is built.
namespace ListingAnswer {

using Response = SdkResponse<QList<SdkFileItem>>;

// The shared client's reader of the answer (NasOption::bytesReader): its data is the
// QList<SdkFileItem> of `data` when `data` is a list.
std::optional<BytesReading> readerOf(const QByteArray& bytes);

// The envelope of an answer as the client handed it over: `readData` from readerOf stands for
// the `data` it left out of `body`; any other data goes through SdkMappers::recordList. The
// failures map as NasHttp::envelopeOf maps them.
Response responseOf(nlohmann::ordered_json body, std::any readData);

// Both steps over a JSON body, as the client and fileGet take it (bytes that are no JSON object
// are parsed the usual way first).
Response responseOf(const QByteArray& bytes);

} // namespace ListingAnswer
