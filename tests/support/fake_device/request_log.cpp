/*
 * Keeps the received requests under one mutex and hands out indices that stay unique across
 * `clear`. `all` returns a copy, so its result does not change as more requests arrive.
 */
#include "tests/support/fake_device/request_log.h"

std::size_t RequestLog::append(RecordedRequest request)
{
    const std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    // After three requests and a `clear`, `cleared_` is 3, so the next request gets 3 + 1 - 1 = 3
    // and not 0 again.
    return cleared_ + requests_.size() - 1;
}

void RequestLog::appendBody(std::size_t index, std::string_view bytes)
{
    const std::lock_guard lock(mutex_);
    if (index < cleared_ || index - cleared_ >= requests_.size()) {
        return; // cleared meanwhile
    }
    requests_[index - cleared_].body.append(bytes);
}

std::vector<RecordedRequest> RequestLog::all() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t RequestLog::size() const
{
    const std::lock_guard lock(mutex_);
    return requests_.size();
}

void RequestLog::clear()
{
    const std::lock_guard lock(mutex_);
    cleared_ += requests_.size();
    requests_.clear();
}
