#include "tests/support/fake_device/misbehaviour.h"

#include <cstddef>

Misbehaviour Misbehaviour::answerAfter(std::chrono::milliseconds delay)
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::delay;
    misbehaviour.delay = delay;
    return misbehaviour;
}

Misbehaviour Misbehaviour::hangUntilStopped()
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::hang;
    return misbehaviour;
}

Misbehaviour Misbehaviour::cutBodyAfter(std::size_t bytesSent)
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::cutBodyShort;
    misbehaviour.bytesSent = bytesSent;
    return misbehaviour;
}

Misbehaviour Misbehaviour::htmlPage()
{
    return statusAnswer(200,
        "<!DOCTYPE html>\n<html><head><title>Sign in to the network</title></head>"
        "<body><form action=\"/login\"><input name=\"user\"></form></body></html>\n",
        "text/html; charset=utf-8");
}

Misbehaviour Misbehaviour::jsonList()
{
    return statusAnswer(200, R"([{"status":true,"msg":"","data":{}}])");
}

Misbehaviour Misbehaviour::statusAnswer(int status, std::string body, std::string contentType)
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::answer;
    misbehaviour.status = status;
    misbehaviour.body = std::move(body);
    misbehaviour.contentType = std::move(contentType);
    return misbehaviour;
}

Misbehaviour Misbehaviour::times(int count) &&
{
    remainingUses = count;
    return std::move(*this);
}

void MisbehaviourTable::add(PathPattern pattern, Misbehaviour misbehaviour)
{
    const std::lock_guard lock(mutex_);
    entries_.push_back({std::move(pattern), std::move(misbehaviour)});
}

void MisbehaviourTable::clear()
{
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

std::optional<Misbehaviour> MisbehaviourTable::take(std::string_view requestPath)
{
    const std::lock_guard lock(mutex_);
    for (auto index = entries_.size(); index-- > 0;) {
        auto& entry = entries_[index];
        if (!entry.pattern.matches(requestPath)) {
            continue;
        }
        auto& uses = entry.misbehaviour.remainingUses;
        if (!uses.has_value()) {
            return entry.misbehaviour;
        }
        if (*uses <= 0) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        --*uses;
        Misbehaviour found = entry.misbehaviour;
        if (*uses == 0) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        }
        return found;
    }
    return std::nullopt;
}
