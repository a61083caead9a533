#pragma once

#include <QStringView>

#include <optional>

// Where the value of a member ends in a JSON text, for masking it: a text, a number, or a whole
// list or map with everything inside. `escaped` reads JSON carried inside a JSON string, whose
// quotes and backslashes stand escaped (\" and \\).
namespace JsonMemberValue {

struct Extent {
    qsizetype end = 0;       // one past the value; the text's end when the value is not closed
    bool emptyText = false;  // the value is the empty text ""
};

// The value starting at `start` (after the colon and any blanks). Nothing for true, false,
// null and anything that is no value.
std::optional<Extent> extentAt(QStringView text, qsizetype start, bool escaped);

} // namespace JsonMemberValue
