#pragma once

#include "nas_sdk/struct/raw_records.h"

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <optional>

// Reads an answer whose `data` is a list of records (a folder listing) straight from its bytes,
// in one pass: the envelope's other members are parsed as usual, the list's objects become rows
// of a RawRecords table over the bytes, and no JSON tree of the list is built. Every value is
// checked as the full parse checks it, the nesting limit of JsonDepth included.
namespace RecordListBytes {

using Json = nlohmann::ordered_json;

struct Answer {
    // The envelope; without `data` when `records` is set.
    Json envelope;
    // The object elements of `data`, in order, when `data` is a list; null otherwise.
    RawRecords::Pointer records;
};

// Nothing when the bytes are no JSON object, or hold what the table does not keep (a key with
// escapes in a record, an answer past 4 GiB): the caller then parses them the usual way.
std::optional<Answer> read(const QByteArray& bytes);

} // namespace RecordListBytes
