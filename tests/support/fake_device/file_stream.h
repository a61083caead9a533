#pragma once

#include "tests/support/fake_device/device_answer.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace FileStream {
// The bytes of a local file from `start` to its end, read while they are sent; none when the
// file cannot be opened or `start` lies beyond its end.
std::optional<ByteStream> open(const QString& localPath, std::uint64_t start = 0);
} // namespace FileStream
