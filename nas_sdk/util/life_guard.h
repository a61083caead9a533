#pragma once

#include <memory>

// Tells a coroutine of an object whether the object still lives after a suspension. The object
// holds a LifeGuard; the coroutine takes a ticket before its first co_await and checks it after
// each one, returning at once when the object is gone:
//
//     const LifeGuard::Ticket alive = guard_.ticket();
//     co_await something;
//     if (!alive) co_return;
//
// Use it on the object's own thread.
class LifeGuard {
public:
    class Ticket {
    public:
        explicit operator bool() const { return !token_.expired(); }

    private:
        friend class LifeGuard;
        explicit Ticket(std::weak_ptr<const bool> token)
            : token_(std::move(token))
        {
        }
        std::weak_ptr<const bool> token_;
    };

    LifeGuard() = default;
    // A copy or move of the owner is another object with a guard of its own.
    LifeGuard(const LifeGuard&) { }
    LifeGuard& operator=(const LifeGuard&) { return *this; }

    Ticket ticket() const { return Ticket(token_); }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};
