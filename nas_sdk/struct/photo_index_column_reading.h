#pragma once

#include "nas_sdk/struct/json_scanner.h"
#include "nas_sdk/struct/json_value_column.h"
#include "nas_sdk/struct/photo_index_assembly.h"

#include <cstddef>
#include <optional>
#include <string>

// The column loops of the one-pass reading of the photo index (PhotoIndexBytes). Each decodes
// the list at the scanner (or the value that stands for an empty one) element by element as it
// is read: while the row is below `rows` and nothing has failed, the element goes into the
// column; the rest is only checked. A decoding failure is kept in `failure` rather than thrown,
// since a later member of the same key would replace this one. Each gives the number of
// elements, and throws JsonScanner::Malformed for text that is no JSON.
// Kept apart from the envelope's reading, so that the element readers are compiled inline here.
namespace PhotoIndexColumnReading {

// `absolute_pathL`: every element is taken.
std::size_t paths(JsonScanner& scanner, PhotoIndexAssembly& assembly, std::optional<std::string>& failure);
// `create_timeL`.
std::size_t times(JsonScanner& scanner, std::size_t rows, PhotoIndexAssembly& assembly,
                  std::optional<std::string>& failure);
// The columns of values taken as they came.
std::size_t values(JsonScanner& scanner, std::size_t rows, JsonValueColumn& column,
                   std::optional<std::string>& failure);

} // namespace PhotoIndexColumnReading
