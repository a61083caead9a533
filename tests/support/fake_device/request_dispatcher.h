#pragma once

#include "tests/support/fake_device/misbehaviour.h"
#include "tests/support/fake_device/request_log.h"
#include "tests/support/fake_device/route_table.h"
#include "tests/support/fake_device/stop_signal.h"

#include <functional>
#include <mutex>
#include <string>

namespace httplib {
class ContentReader;
struct Request;
struct Response;
} // namespace httplib

// The session a fake device accepts: the query's `sid` and `nas`.
struct SessionCredentials {
    std::string sid;
    std::string nas;
};

// Takes each request from cpp-httplib: records it, applies a misbehaviour if one is in force,
// checks the session and hands the request to its route.
class RequestDispatcher {
public:
    RequestDispatcher(const RouteTable& routes, MisbehaviourTable& misbehaviours, RequestLog& log,
        StopSignal& stopSignal, SessionCredentials session);

    // A request whose body cpp-httplib has read already (GET, HEAD, OPTIONS).
    void handle(const httplib::Request& request, httplib::Response& response) const;
    // A request whose body is still to be read (POST, PUT, PATCH, DELETE).
    void handle(const httplib::Request& request, httplib::Response& response,
        const httplib::ContentReader& contentReader) const;

    // While `away` answers true the device is not there: a request is neither recorded nor
    // answered (its connection closes). Safe while serving.
    void setAway(std::function<bool()> away);

private:
    bool isAway() const;
    void dispatch(const httplib::Request& request, httplib::Response& response,
        const httplib::ContentReader* contentReader) const;
    DeviceAnswer answer(const Route& route, const RecordedRequest& recorded, const BodyReader* bodyReader) const;
    bool hasSession(const RecordedRequest& recorded) const;

    const RouteTable& routes_;
    MisbehaviourTable& misbehaviours_;
    RequestLog& log_;
    StopSignal& stopSignal_;
    SessionCredentials session_;
    mutable std::mutex awayMutex_;
    std::function<bool()> away_;
};
