#pragma once

#include "tests/support/fake_device/fake_device.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

// A plain cpp-httplib client for one fake device, on loopback; it sends the target as given,
// without encoding it again.
httplib::Client clientFor(const FakeDevice& device);

// "sid=<session>&nas=<serial>" of the device.
std::string sessionQuery(const FakeDevice& device);
// The target with the device's session appended to its query.
std::string withSession(const FakeDevice& device, std::string target);

// The body parsed as JSON with key order kept; null when it is not JSON.
nlohmann::ordered_json jsonOf(const std::string& body);
// The keys of a JSON object in their order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object);

// Writes a file below the device's served folder, making its folders.
void writeDeviceFile(const FakeDevice& device, const QString& relativePath, const QByteArray& bytes);
