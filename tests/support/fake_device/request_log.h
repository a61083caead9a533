#pragma once

#include "tests/support/fake_device/recorded_request.h"

#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

// The requests a fake device received, in the order they arrived; safe to use from the
// server's threads and the test's thread at once.
class RequestLog {
public:
    // Keeps the request and returns its place in the log.
    std::size_t append(RecordedRequest request);
    // Adds bytes to the body of a kept request (a body read while it arrives).
    void appendBody(std::size_t index, std::string_view bytes);

    std::vector<RecordedRequest> all() const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::size_t cleared_ = 0; // requests dropped by clear(), so that old indices stay apart
};
