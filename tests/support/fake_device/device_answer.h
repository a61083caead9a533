#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A body that is read piece by piece while it is sent (a file download).
struct ByteStream {
    // Appends up to `maxBytes` bytes from `offset` (0 is the stream's first byte) to `out`;
    // false when nothing can be read there.
    using Reader = std::function<bool(std::uint64_t offset, std::size_t maxBytes, std::string& out)>;

    std::uint64_t length = 0;
    Reader read;
};

// What an endpoint of the fake device answers: a status, headers and either a whole body or a
// stream. A Range header of the request applies to streams only.
struct DeviceAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers; // in order; a name may repeat
    std::string contentType = "application/json";
    std::string body;
    std::optional<ByteStream> stream;

    DeviceAnswer& withHeader(std::string name, std::string value);
};

// The device's answer envelope {status, msg, data}, keys in that order.
namespace DeviceEnvelope {
nlohmann::ordered_json make(bool status, std::string_view msg, nlohmann::ordered_json data);
// The envelope as JSON text; texts that are not UTF-8 are written with replacement characters.
std::string text(const nlohmann::ordered_json& envelope);

// {status: true, msg: "", data}
DeviceAnswer success(nlohmann::ordered_json data);
// {status: false, msg: code, data: {}} with the given HTTP status.
DeviceAnswer failure(std::string_view code, int httpStatus = 200);
} // namespace DeviceEnvelope
