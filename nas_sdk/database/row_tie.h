#pragma once

#include <tuple>

// Lists a row type's fields once, in column order, for the generic row code (row_fields.h):
// tie() gives references to them, const and mutable.
#define ROW_FIELDS(...)                                      \
    auto tie() const { return std::tie(__VA_ARGS__); }       \
    auto tie() { return std::tie(__VA_ARGS__); }
