#pragma once

#include "tests/support/fake_device/device_answer.h"

#include <cstddef>
#include <optional>

class StopSignal;

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace HttpAnswerWriter {
// Puts the answer into cpp-httplib's response. A stream honours the request's Range header
// (206 with Content-Range; 416 when no range fits); a whole body ignores it. With
// `cutAfter`, the body is declared in full (at least cutAfter + 1 bytes) but the connection
// closes after `cutAfter` bytes of it; with `stallUntil` as well, the connection stays open,
// sending nothing more, until that signal is raised.
void write(DeviceAnswer answer, const httplib::Request& request, httplib::Response& response,
    std::optional<std::size_t> cutAfter = std::nullopt, StopSignal* stallUntil = nullptr);
} // namespace HttpAnswerWriter
