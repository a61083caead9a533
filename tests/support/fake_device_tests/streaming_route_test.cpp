/*
 * Registers routes of its own on the device and compares the two ways a handler can get a request
 * body. A streaming route pulls the body through bodyReader while it arrives; a plain route finds
 * it complete in the request and has no reader. Routes are added before start().
 */
#include "tests/support/fake_device_tests/device_client.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Json = nlohmann::ordered_json;

// The seam for the upload stream: a route that reads its body while it arrives.
TEST(FakeDeviceStreamingRoute, HandlerReadsTheBodyInPiecesAndTheLogKeepsIt)
{
    FakeDevice device;
    // Atomic because the handler counts on a server thread while the test reads the result on its
    // own.
    std::atomic<int> pieces = 0;
    device.addRoute(
        HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/upload/stream")),
        [&pieces](const DeviceRequest& request) {
            std::size_t total = 0;
            const bool read = (*request.bodyReader)([&](std::string_view chunk) {
                total += chunk.size();
                ++pieces;
                // True asks for the next piece; false would end the reading early.
                return true;
            });
            return DeviceEnvelope::success(Json{{"read", read}, {"bytes", total}});
        },
        RouteOptions{.streamsBody = true});
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);
    // 307200 bytes, large enough that the body arrives in more than one piece.
    const std::string body(300 * 1024, 'x');

    const auto answer = client.Post(withSession(device, "/orvanas/upload/stream"), body, "application/octet-stream");

    ASSERT_TRUE(answer);
    EXPECT_EQ(jsonOf(answer->body)["data"], (Json{{"read", true}, {"bytes", body.size()}}));
    EXPECT_GT(pieces.load(), 1);
    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 1U);
    // The handler consumed the stream without storing it, yet the log still holds the full body.
    EXPECT_EQ(requests.front().body.size(), body.size());
}

TEST(FakeDeviceStreamingRoute, PlainRoutesGetTheWholeBody)
{
    FakeDevice device;
    device.addRoute(HttpMethod::put, PathPattern::under(FakeDevice::apiPath("/plain")),
        [](const DeviceRequest& request) {
            // pathRest is what follows the registered prefix, with its slash: /plain/a/b leaves
            // "/a/b".
            return DeviceEnvelope::success(Json{{"rest", std::string(request.pathRest)},
                {"bytes", request.request.body.size()}, {"reader", request.bodyReader != nullptr}});
        });
    ASSERT_TRUE(device.start());
    auto client = clientFor(device);

    const auto answer = client.Put(withSession(device, "/orvanas/plain/a/b"), std::string(1000, 'y'), "text/plain");

    ASSERT_TRUE(answer);
    EXPECT_EQ(jsonOf(answer->body)["data"], (Json{{"rest", "/a/b"}, {"bytes", 1000}, {"reader", false}}));
}

} // namespace
