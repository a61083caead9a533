#pragma once

#include <QString>

#include <optional>

namespace StringUtils {

// True when the text is neither null (absent) nor empty.
inline bool isNotEmpty(const QString& text) { return !text.isEmpty(); }
inline bool isNotEmpty(const std::optional<QString>& text) { return text.has_value() && !text->isEmpty(); }

} // namespace StringUtils
