/*
 * Builds answers in layers: make() assembles the envelope, text() serialises it, and success() and
 * failure() put that text into the body of a DeviceAnswer, whose content type stays at its JSON
 * default.
 */
#include "tests/support/fake_device/device_answer.h"

using Json = nlohmann::ordered_json;

DeviceAnswer& DeviceAnswer::withHeader(std::string name, std::string value)
{
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

namespace DeviceEnvelope {

Json make(bool status, std::string_view msg, Json data)
{
    Json envelope = Json::object();
    envelope["status"] = status;
    envelope["msg"] = std::string(msg);
    envelope["data"] = std::move(data);
    return envelope;
}

std::string text(const Json& envelope)
{
    // An indent of -1 keeps the text on one line. The library's default error handler would throw
    // on bytes that are not UTF-8.
    return envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
}

DeviceAnswer success(Json data)
{
    DeviceAnswer answer;
    answer.body = text(make(true, "", std::move(data)));
    return answer;
}

DeviceAnswer failure(std::string_view code, int httpStatus)
{
    DeviceAnswer answer;
    answer.status = httpStatus;
    answer.body = text(make(false, code, Json::object()));
    return answer;
}

} // namespace DeviceEnvelope
