#pragma once

#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/path_pattern.h"
#include "tests/support/fake_device/recorded_request.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

enum class HttpMethod { get, head, post, put, patch, del, options };

// "GET" gives get and so on; an unknown method gives none.
std::optional<HttpMethod> httpMethodFrom(std::string_view name);

// Hands the pieces of a request body to a receiver as they arrive; the receiver returns false
// to stop reading. The reader returns false when the body could not be read to its end.
using BodyChunkReceiver = std::function<bool(std::string_view chunk)>;
using BodyReader = std::function<bool(const BodyChunkReceiver& receiver)>;

// What an endpoint handler gets of a request.
struct DeviceRequest {
    const RecordedRequest& request; // the body is already in it, except for streaming routes
    std::string_view pathRest;      // the path after the route pattern's own path
    const BodyReader* bodyReader = nullptr; // streaming routes only
};

using RouteHandler = std::function<DeviceAnswer(const DeviceRequest& request)>;

enum class RouteAccess {
    open,    // answered without a session
    session, // refused unless `sid` and `nas` of the query name the device's session
};

struct RouteOptions {
    RouteAccess access = RouteAccess::session;
    // HTTP status of the session refusal: 200 for the JSON endpoints, an error status for those
    // whose callers read a stream or a header.
    int refusalStatus = 200;
    // The handler reads the body itself through DeviceRequest::bodyReader while it arrives
    // (the upload stream); otherwise the whole body is read before the handler runs.
    bool streamsBody = false;
};

struct Route {
    HttpMethod method;
    PathPattern pattern;
    RouteHandler handler;
    RouteOptions options;
};

// The endpoints of a fake device; safe to extend while the device runs.
class RouteTable {
public:
    void add(Route route);
    // The latest added route for the method whose pattern matches; HEAD falls back to the GET
    // routes when no HEAD route matches.
    std::optional<Route> find(HttpMethod method, std::string_view path) const;

private:
    std::optional<Route> findExactly(HttpMethod method, std::string_view path) const;

    mutable std::mutex mutex_;
    std::vector<Route> routes_;
};
