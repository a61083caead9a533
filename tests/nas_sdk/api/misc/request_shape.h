#pragma once

// What an endpoint call must put on the wire, and the check of one recorded request against it.
// Shared by the endpoint families' request tables.

#include "tests/support/fake_device/recorded_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace request_shape {

struct RequestShape {
    std::string method;
    std::string path;              // decoded, API base included
    RecordedRequest::Pairs query;  // every entry, in order
    std::optional<std::string> body; // the exact JSON text (key order, types); none: no body
};

// One row of a request table: the call (awaited inside) and what it must send.
struct ShapeCase {
    const char* name;
    std::function<void()> call;
    RequestShape expected;
};

inline std::string shapeCaseName(const ::testing::TestParamInfo<ShapeCase>& info)
{
    return info.param.name;
}

inline void expectShape(const RecordedRequest& request, const RequestShape& expected)
{
    EXPECT_EQ(request.method, expected.method);
    EXPECT_EQ(request.path, expected.path);
    EXPECT_EQ(request.query, expected.query) << request.target;
    if (expected.body) {
        EXPECT_EQ(request.body, *expected.body);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    } else {
        EXPECT_EQ(request.body, "");
    }
}

} // namespace request_shape
