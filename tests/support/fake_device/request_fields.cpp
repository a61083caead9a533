/*
 * Turns request bodies and queries into typed values, and splits and joins device paths, for the
 * endpoint handlers. The readers share one convention: a value of the wrong form gives an empty
 * optional, which the handlers turn into their parameter error. Handlers usually call `objectBody`
 * first and pass its result to the field readers, which expect a JSON object.
 */
#include "tests/support/fake_device/request_fields.h"

#include <charconv>

using Json = nlohmann::ordered_json;

namespace RequestFields {

std::optional<Json> objectBody(const RecordedRequest& request)
{
    auto body = request.jsonBody();
    if (!body.has_value() || !body->is_object()) {
        return std::nullopt;
    }
    return body;
}

std::optional<QString> text(const Json& body, std::string_view key)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

std::optional<QStringList> texts(const Json& body, std::string_view key)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_array()) {
        return std::nullopt;
    }
    QStringList list;
    for (const Json& element : *found) {
        if (!element.is_string()) {
            // One wrong element rejects the whole list, so a caller never works on part of what
            // was asked.
            return std::nullopt;
        }
        list.append(QString::fromStdString(element.get<std::string>()));
    }
    return list;
}

std::optional<std::vector<std::int64_t>> integers(const Json& body, std::string_view key)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_array()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> list;
    for (const Json& element : *found) {
        // A number written as 3.0 is a floating-point value in JSON terms and is refused, as is
        // the text "3".
        if (!element.is_number_integer()) {
            return std::nullopt;
        }
        list.push_back(element.get<std::int64_t>());
    }
    return list;
}

std::optional<std::int64_t> count(const RecordedRequest& request, const char* key, std::int64_t fallback)
{
    const auto value = request.queryValue(key);
    if (!value.has_value()) {
        return fallback;
    }
    std::int64_t number = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, number);
    // `stop != end` refuses trailing characters as in "12abc", and `error` covers overflow and
    // texts such as "+5" or "abc". Zero is allowed, so callers that need at least one must test
    // for it.
    if (value->empty() || error != std::errc() || stop != end || number < 0) {
        return std::nullopt;
    }
    return number;
}

DeviceAnswer failureWith(std::string_view code, Json data)
{
    // Only the body is set; the failure is told in the JSON while the HTTP status keeps the
    // DeviceAnswer default.
    DeviceAnswer answer;
    answer.body = DeviceEnvelope::text(DeviceEnvelope::make(false, code, std::move(data)));
    return answer;
}

QString childPath(const QString& folderPath, const QString& name)
{
    // The root already ends in a slash: "/" and "a" give "/a", while "/docs" and "a" give
    // "/docs/a".
    return folderPath == QLatin1String("/") ? folderPath + name : folderPath + QLatin1Char('/') + name;
}

QString parentPath(const QString& devicePath)
{
    const qsizetype slash = devicePath.lastIndexOf(QLatin1Char('/'));
    // "/docs/a" has its last slash at 5 and gives "/docs"; "/a" has it at 0, and a text without a
    // slash gives -1, so both yield "/".
    return slash <= 0 ? QStringLiteral("/") : devicePath.left(slash);
}

QString nameOf(const QString& devicePath)
{
    // Without a slash lastIndexOf gives -1, so the text is taken from 0 and returned whole.
    return devicePath.mid(devicePath.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace RequestFields
