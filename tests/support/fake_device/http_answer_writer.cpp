#include "tests/support/fake_device/http_answer_writer.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/stop_signal.h"

#include <httplib.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

// cpp-httplib cuts every body to the request's ranges after the handler ran, and it does not
// check them against the length. Its request object is not const (it hands it to handlers as
// const only), so the ranges are set here to what the answer can honour.
httplib::Ranges& rangesOf(const httplib::Request& request)
{
    return const_cast<httplib::Request&>(request).ranges;
}

// Fits each range into a stream of `length` bytes; false when some range lies outside it.
bool fitRanges(httplib::Ranges& ranges, std::uint64_t length)
{
    const auto last = static_cast<ssize_t>(length) - 1;
    for (auto& [first, second] : ranges) {
        if (first < 0) { // suffix: the last `second` bytes
            if (second <= 0 || length == 0) {
                return false;
            }
            first = std::max<ssize_t>(0, last + 1 - second);
            second = last;
            continue;
        }
        if (first > last || (second >= 0 && second < first)) {
            return false;
        }
        second = second < 0 ? last : std::min(second, last);
    }
    return true;
}

ByteStream streamOfText(std::string text)
{
    auto shared = std::make_shared<const std::string>(std::move(text));
    ByteStream stream;
    stream.length = shared->size();
    stream.read = [shared](std::uint64_t offset, std::size_t maxBytes, std::string& out) {
        if (offset >= shared->size()) {
            return false;
        }
        out.append(*shared, static_cast<std::size_t>(offset), maxBytes);
        return true;
    };
    return stream;
}

void provide(ByteStream stream, std::optional<std::size_t> cutAfter, StopSignal* stallUntil, const std::string& contentType,
    httplib::Response& response)
{
    auto declared = static_cast<std::size_t>(stream.length);
    if (cutAfter.has_value()) {
        declared = std::max(declared, *cutAfter + 1);
    }
    auto source = std::make_shared<ByteStream>(std::move(stream));
    auto sent = std::make_shared<std::size_t>(0);
    response.set_content_provider(declared, contentType,
        [source, sent, cutAfter, stallUntil](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            auto wanted = std::min(length, kChunkBytes);
            if (cutAfter.has_value()) {
                if (*sent >= *cutAfter) {
                    if (stallUntil != nullptr) {
                        stallUntil->waitUntilRaised();
                    }
                    return false; // closes the connection with the body short
                }
                wanted = std::min(wanted, *cutAfter - *sent);
            }
            std::string chunk;
            if (!source->read(offset, wanted, chunk) || chunk.empty()) {
                return false;
            }
            if (!sink.write(chunk.data(), chunk.size())) {
                return false;
            }
            *sent += chunk.size();
            return true;
        });
}

} // namespace

namespace HttpAnswerWriter {

void write(DeviceAnswer answer, const httplib::Request& request, httplib::Response& response,
    std::optional<std::size_t> cutAfter, StopSignal* stallUntil)
{
    for (auto& [name, value] : answer.headers) {
        response.headers.emplace(std::move(name), std::move(value));
    }
    auto& ranges = rangesOf(request);
    if (answer.stream.has_value()) {
        if (!fitRanges(ranges, answer.stream->length)) {
            ranges.clear();
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(answer.stream->length));
            response.set_content(DeviceEnvelope::failure(DeviceCodes::parameterInvalid).body, "application/json");
            return;
        }
        // Left unset, cpp-httplib answers 206 when it serves ranges and 200 otherwise.
        if (answer.status != 200 || ranges.empty()) {
            response.status = answer.status;
        }
        provide(std::move(*answer.stream), cutAfter, stallUntil, answer.contentType, response);
        return;
    }
    ranges.clear();
    response.status = answer.status;
    if (cutAfter.has_value() || !answer.body.empty()) {
        // Through a provider of known length, which cpp-httplib never compresses: with
        // set_content it would compress every JSON answer, with brotli at its slowest setting
        // when the client accepts that, which made a large answer take seconds.
        provide(streamOfText(std::move(answer.body)), cutAfter, stallUntil, answer.contentType, response);
    } else {
        response.set_content(answer.body, answer.contentType);
    }
}

void writeChunked(std::string head, std::size_t bytes, const std::string& contentType,
    std::shared_ptr<std::atomic<std::size_t>> sent, httplib::Response& response)
{
    response.status = 200;
    auto text = std::make_shared<const std::string>(std::move(head));
    response.set_chunked_content_provider(contentType, [text, bytes, sent](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= bytes) {
            sink.done();
            return true;
        }
        std::string chunk;
        if (offset < text->size()) {
            chunk = text->substr(offset, kChunkBytes);
        }
        chunk.resize(std::min<std::size_t>(kChunkBytes, bytes - offset), 'x');
        if (!sink.write(chunk.data(), chunk.size())) {
            return false;
        }
        *sent += chunk.size();
        return true;
    });
}

void writeTrickle(std::string body, std::chrono::milliseconds interval, const std::string& contentType,
    std::shared_ptr<std::atomic<std::size_t>> sent, StopSignal& stop, httplib::Response& response)
{
    response.status = 200;
    auto text = std::make_shared<const std::string>(std::move(body));
    response.set_content_provider(text->size(), contentType,
        [text, interval, sent, &stop](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset >= text->size() || !stop.sleepFor(interval)) {
                return false;
            }
            if (!sink.write(text->data() + offset, 1)) {
                return false;
            }
            ++*sent;
            return true;
        });
}

} // namespace HttpAnswerWriter
