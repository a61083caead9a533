#pragma once

#include "tests/support/fake_device/device_answer.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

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
// Status 200 with `head` followed by filler up to `bytes` bytes, in chunks, with no length
// declared; `sent` counts the bytes handed to the connection.
void writeChunked(std::string head, std::size_t bytes, const std::string& contentType,
    std::shared_ptr<std::atomic<std::size_t>> sent, httplib::Response& response);
// Status 200 with `body`, its length declared, one byte every `interval` until it is sent or
// `stop` is raised; `sent` counts the bytes handed to the connection.
void writeTrickle(std::string body, std::chrono::milliseconds interval, const std::string& contentType,
    std::shared_ptr<std::atomic<std::size_t>> sent, StopSignal& stop, httplib::Response& response);
} // namespace HttpAnswerWriter
