#pragma once

#include <memory>

// Counts the operations of an object that are still running, so that its owner can wait for
// them before ending the thread they run on. A coroutine takes a ticket at its start and holds
// it to its end; the count outlives the object. Use it on the object's own thread.
class ActivityCounter {
public:
    class Ticket {
    public:
        explicit Ticket(std::shared_ptr<int> count)
            : count_(std::move(count))
        {
            ++*count_;
        }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { --*count_; }

    private:
        std::shared_ptr<int> count_;
    };

    ActivityCounter() = default;
    // A copy or move of the owner is another object with a count of its own.
    ActivityCounter(const ActivityCounter&) { }
    ActivityCounter& operator=(const ActivityCounter&) { return *this; }

    [[nodiscard]] Ticket enter() const { return Ticket(count_); }
    bool isIdle() const { return *count_ == 0; }

private:
    std::shared_ptr<int> count_ = std::make_shared<int>(0);
};
