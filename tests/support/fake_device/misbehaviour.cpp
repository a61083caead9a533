/*
 * Builds descriptions of how answers should go wrong, stores them by path and can hold answers
 * back at a gate. A factory fills a fresh Misbehaviour with its kind and the fields that kind
 * needs; times() may then limit it before it goes into a MisbehaviourTable. take() hands out a
 * copy for a request path, so the table's lock is free again before the caller acts on it. Copies
 * still share one gate and one `sent` counter through their shared pointers.
 */
#include "tests/support/fake_device/misbehaviour.h"

#include "tests/support/fake_device/stop_signal.h"

#include <cstddef>
#include <utility>

// Opening is final: nothing sets the flag back, so later waiters pass at once. The flag changes
// under the lock, so a waiter cannot test it and then miss the wake-up; notifying after the unlock
// lets woken threads take the mutex straight away.
void AnswerGate::open()
{
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
    }
    opened_.notify_all();
}

bool AnswerGate::isOpen() const
{
    const std::lock_guard lock(mutex_);
    return open_;
}

int AnswerGate::held() const
{
    const std::lock_guard lock(mutex_);
    return held_;
}

bool AnswerGate::waitUntilOpen(const StopSignal& stop)
{
    std::unique_lock lock(mutex_);
    // Counted under the same lock as the flag: with three requests waiting, held() gives 3. The
    // wait below releases the mutex, so held() and open() are not blocked meanwhile.
    ++held_;
    // The stop signal has a condition of its own: looked at every few milliseconds.
    while (!open_ && !stop.raised()) {
        opened_.wait_for(lock, std::chrono::milliseconds(10));
    }
    --held_;
    // The flag decides, not the reason the loop ended: if the gate opened and the stop was raised
    // together, the result is true.
    return open_;
}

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

Misbehaviour Misbehaviour::holdUntilOpened(std::shared_ptr<AnswerGate> gate)
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::hold;
    misbehaviour.gate = std::move(gate);
    return misbehaviour;
}

Misbehaviour Misbehaviour::stallBodyAfter(std::size_t bytesSent)
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::stallBody;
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

Misbehaviour Misbehaviour::partialAnswer(std::string contentRange, std::string body)
{
    Misbehaviour misbehaviour = statusAnswer(206, std::move(body), "application/octet-stream");
    // With an empty range the 206 goes out with no Content-Range among its added headers.
    if (!contentRange.empty()) {
        misbehaviour.headers.emplace_back("Content-Range", std::move(contentRange));
    }
    return misbehaviour;
}

Misbehaviour Misbehaviour::chunkedWithoutLength(std::size_t bytes)
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::chunked;
    misbehaviour.bytesSent = bytes;
    misbehaviour.body = R"({"status":true,"msg":"","data":")";
    // A type cpp-httplib does not compress: the client is to see every byte as it was sent.
    misbehaviour.contentType = "application/octet-stream";
    // Made once here, so each copy that take() gives out adds to the same count.
    misbehaviour.sent = std::make_shared<std::atomic<std::size_t>>(0);
    return misbehaviour;
}

Misbehaviour Misbehaviour::trickle(std::string body, std::chrono::milliseconds interval)
{
    Misbehaviour misbehaviour;
    misbehaviour.kind = Kind::trickle;
    misbehaviour.body = std::move(body);
    misbehaviour.delay = interval;
    misbehaviour.contentType = "application/json";
    misbehaviour.sent = std::make_shared<std::atomic<std::size_t>>(0);
    return misbehaviour;
}

// Callable only on a temporary or a moved object, as in hangUntilStopped().times(2). The result is
// a new value, so nothing refers to the temporary afterwards.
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

// Searches from the newest entry back. With an unlimited A added first and B limited to 2 on the
// same path, the first two requests get B and the third gets A.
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
            // A count of 0 or less, as from times(0), never applies: the entry goes and older ones
            // are tried. Erasing shifts only entries already looked at, so the index stays right.
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        --*uses;
        // Copied before the erase below, which would leave `entry` and `uses` dangling.
        Misbehaviour found = entry.misbehaviour;
        if (*uses == 0) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        }
        return found;
    }
    return std::nullopt;
}
