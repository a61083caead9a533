#pragma once

#include "tests/support/fake_device/fake_device_options.h"

#include <nlohmann/json.hpp>

#include <QString>

namespace UserRecord {
// The signed-in user's record as the device sends it (the keys of `SdkUserInfo`, in the
// device's order, with JSON types as the device uses them), for the device of `options`
// reachable at `selfAddress` ("127.0.0.1:<port>"). `networkL` lists that address as eth0
// unless `listSelf` is false. The options' `userRecord` entries are applied last.
nlohmann::ordered_json make(const FakeDeviceOptions& options, const QString& selfAddress, bool listSelf);

// Replaces each entry of `entries` in place, or appends it when the record lacks the key.
void apply(nlohmann::ordered_json& record, const nlohmann::ordered_json& entries);
} // namespace UserRecord
