#pragma once

#include "tests/support/fake_device/route_table.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class FakeDevice;

// Folder listings that a device should never send, for the listing "/fs/file/<path>" of one
// folder: add them with FakeDevice::addRoute(HttpMethod::get, PathPattern::exact(...), handler).
namespace HostileListing {

// One listing entry of the device's layout for a path that need not exist.
nlohmann::ordered_json entry(const QString& devicePath, bool isFile, std::int64_t size);

// Page 0 lists `entries`; every later page is empty.
RouteHandler fixed(std::vector<nlohmann::ordered_json> entries);

// Every page is full: `pageSize` files of its own ("<folder>/p<page>-<n>.bin", 1 byte each),
// for ever. `pagesAnswered` counts the pages it answered.
RouteHandler endless(QString folder, std::shared_ptr<std::atomic<int>> pagesAnswered);

// Every folder asked holds one folder, "<folder>/<child>", down for ever. For a route under the
// listing's own path ("/orvanas/fs/file").
RouteHandler nestedForEver(QString child);

} // namespace HostileListing
