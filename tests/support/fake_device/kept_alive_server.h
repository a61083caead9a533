#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <memory>

// The device's plain HTTP server with connections kept alive between requests, as an HTTP/1.1
// server keeps them: a connection serves up to a number of requests and closes when the client
// asks ("Connection: close", or HTTP/1.0 without keep-alive), when an answer breaks off (a body
// cut short, a failed write) or the request could not be read, after an idle time, and at once
// when the server stops. An idle connection gives way to a connection that waits for a serving
// thread.
//
// cpp-httplib's own loop waits out the whole idle time of every kept connection before a stop
// ends, so this one replaces it.
class KeptAliveServer final : public httplib::Server {
public:
    KeptAliveServer();

private:
    bool process_and_close_socket(socket_t sock) override;

    // Accepted connections not yet taken up by a serving thread.
    std::shared_ptr<std::atomic<std::size_t>> waiting_;
};
