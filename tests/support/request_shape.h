#pragma once

// The request tables of every endpoint family: a call, and the one request the device must
// receive for it (method, path as on the request line, query entries in order, body text with
// key order and JSON types). The fixture answers every path with an empty
// success; families with a fixture of their own use expectShape() alone.

#include "tests/support/network_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace request_shape {

using Pairs = RecordedRequest::Pairs;

// The body a request must carry: its exact text, or none. "" and std::nullopt both mean none.
class Body {
public:
    Body(std::nullopt_t) { }
    Body(const char* text)
        : Body(std::string(text))
    {
    }
    Body(std::string text)
    {
        if (!text.empty()) {
            text_ = std::move(text);
        }
    }

    const std::optional<std::string>& text() const { return text_; }

private:
    std::optional<std::string> text_;
};

struct Shape {
    std::string method;
    // As on the request line (still encoded), API base included, without the query.
    std::string path;
    // The call's own entries, in order; the session entries of a signed-in client follow them.
    Pairs query;
    Body body = std::nullopt;
    // The type that goes with a body.
    std::string contentType = "application/json";
};

// One row of a request table.
struct ShapeCase {
    ShapeCase(const char* caseName, std::function<void()> run, Shape shape)
        : name(caseName)
        , call(std::move(run))
        , expected(std::move(shape))
    {
    }
    ShapeCase(const char* caseName, std::function<void()> run, std::string method, std::string path, Pairs query,
        Body body)
        : ShapeCase(caseName, std::move(run), Shape {std::move(method), std::move(path), std::move(query), std::move(body)})
    {
    }

    const char* name;
    std::function<void()> call; // runs the call to its end
    Shape expected;
};

inline void PrintTo(const ShapeCase& shapeCase, std::ostream* out)
{
    *out << shapeCase.name;
}

inline std::string caseName(const ::testing::TestParamInfo<ShapeCase>& info)
{
    return info.param.name;
}

// The entries a client signed in with the device's own account adds to every query.
inline Pairs sessionOf(const FakeDevice& device)
{
    return {{"sid", device.options().sessionId.toStdString()}, {"nas", device.options().serial.toStdString()}};
}

inline std::string pathOnTheWire(const RecordedRequest& request)
{
    return request.target.substr(0, request.target.find('?'));
}

// Compares one recorded request with `expected`; `session` is appended to the expected query.
inline void expectShape(const RecordedRequest& request, const Shape& expected, const Pairs& session = {})
{
    EXPECT_EQ(request.method, expected.method);
    EXPECT_EQ(pathOnTheWire(request), expected.path) << request.target;
    Pairs query = expected.query;
    query.insert(query.end(), session.begin(), session.end());
    EXPECT_EQ(request.query, query) << request.target;
    if (const auto& body = expected.body.text()) {
        EXPECT_EQ(request.body, *body);
        EXPECT_EQ(request.header("Content-Type"), std::optional<std::string>(expected.contentType));
    } else {
        EXPECT_EQ(request.body, "");
        EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    }
}

enum class Session { signedIn, none };

// Parameterised by the rows of a family's table; a family names its own subclass.
class RequestShapeTest : public network_test::NetworkTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    // `session`: whether the client is signed in with the device's own account.
    explicit RequestShapeTest(Session session = Session::signedIn)
        : session_(session)
    {
    }

    void SetUp() override
    {
        NetworkTest::SetUp();
        const RouteHandler empty = [](const DeviceRequest&) { return DeviceEnvelope::success(network_test::Json::object()); };
        for (const HttpMethod method :
            {HttpMethod::get, HttpMethod::head, HttpMethod::post, HttpMethod::put, HttpMethod::patch, HttpMethod::del}) {
            device.addRoute(method, PathPattern::any(), empty, RouteOptions {RouteAccess::open});
        }
        if (session_ == Session::signedIn) {
            login(userOf(device.options().sessionId, device.options().serial));
        }
    }

    // Runs the row's call and compares the one request it sent.
    void expectTheRowsRequest()
    {
        const ShapeCase& row = GetParam();
        row.call();
        const auto received = device.requests();
        ASSERT_EQ(received.size(), 1U);
        expectShape(received.front(), row.expected, session_ == Session::signedIn ? sessionOf(device) : Pairs {});
    }

private:
    Session session_;
};

} // namespace request_shape
