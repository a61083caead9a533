#pragma once

// The table cases of the endpoint facades' requests: a call and the request the device must
// receive for it, checked against a fake device that answers every path with an empty success.

#include "tests/support/network_test_support.h"

#include <functional>
#include <string>

namespace request_shape {

struct RequestShape {
    const char* name;
    std::function<void()> call; // runs one facade call to its end
    std::string method;
    std::string path;                // as the device decodes it, API base included
    RecordedRequest::Pairs query;    // in order, before the session entries
    std::string body;                // the raw body; "" for none
};

inline std::string nameOf(const ::testing::TestParamInfo<RequestShape>& info)
{
    return info.param.name;
}

class RequestShapeTest : public network_test::NetworkTest, public ::testing::WithParamInterface<RequestShape> {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        const RouteHandler empty
            = [](const DeviceRequest&) { return DeviceEnvelope::success(network_test::Json::object()); };
        for (const HttpMethod method : {HttpMethod::get, HttpMethod::post}) {
            device.addRoute(method, PathPattern::under("/orvanas"), empty, RouteOptions {RouteAccess::open});
        }
        login(userOf(QStringLiteral("S-shape"), QStringLiteral("SN-shape")));
    }

    // Runs the case's call and compares the one request it sent, the session entries that the
    // client adds after the facade's own included.
    void expectShape()
    {
        const RequestShape& shape = GetParam();
        shape.call();

        const auto received = device.requests();
        ASSERT_EQ(received.size(), 1U);
        const RecordedRequest& request = received.front();
        EXPECT_EQ(request.method, shape.method);
        EXPECT_EQ(request.path, shape.path);
        RecordedRequest::Pairs query = shape.query;
        query.emplace_back("sid", "S-shape");
        query.emplace_back("nas", "SN-shape");
        EXPECT_EQ(request.query, query) << request.target;
        EXPECT_EQ(request.body, shape.body);
        if (!shape.body.empty()) {
            EXPECT_EQ(request.header("Content-Type"), "application/json");
        }
    }
};

} // namespace request_shape
