#pragma once

#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/recorded_request.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string_view>

// Reading the JSON bodies and queries of the file operations, and their answers.
namespace RequestFields {

// The body when it is a JSON object.
std::optional<nlohmann::ordered_json> objectBody(const RecordedRequest& request);
// A text field; none when missing or not a text.
std::optional<QString> text(const nlohmann::ordered_json& body, std::string_view key);
// A list of texts; none when missing or not a list of texts only.
std::optional<QStringList> texts(const nlohmann::ordered_json& body, std::string_view key);
// A list of integers; none when missing or not a list of integers only.
std::optional<std::vector<std::int64_t>> integers(const nlohmann::ordered_json& body, std::string_view key);
// A whole non-negative number of the query; `fallback` when absent, none when malformed.
std::optional<std::int64_t> count(const RecordedRequest& request, const char* key, std::int64_t fallback);

// {status: false, msg: code, data}.
DeviceAnswer failureWith(std::string_view code, nlohmann::ordered_json data);

// The device path of an entry of a folder.
QString childPath(const QString& folderPath, const QString& name);
// The folder part of a device path ("/" for a top-level entry).
QString parentPath(const QString& devicePath);
// The last part of a device path.
QString nameOf(const QString& devicePath);

} // namespace RequestFields
